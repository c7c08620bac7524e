# A baresip home for one line of the test proxy: its configuration (Opus at 32 kbit/s, ICE,
# DTLS-SRTP, sound through ALSA's pulse device) and its one account, registered over TCP and
# answering every call at once. Usage: source this file; then
#   baresip_home <folder> <user> <password> <proxy's TCP port>
#   baresip -f <folder>
baresip_home() {
  local dir="$1" user="$2" password="$3" port="$4" listen
  listen="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  mkdir -p "$dir"
  cat >"$dir/config" <<CONFIG
poll_method epoll
sip_listen 127.0.0.1:$listen
audio_player alsa,pulse
audio_source alsa,pulse
audio_alert alsa,pulse
audio_srate 48000
module_path /usr/lib/baresip/modules
module opus.so
module alsa.so
module ice.so
module dtls_srtp.so
module_app account.so
module_app menu.so
opus_bitrate 32000
opus_stereo no
opus_sprop_stereo no
CONFIG
  echo "<sip:$user@tavu.test;transport=tcp>;auth_pass=$password;outbound=\"sip:127.0.0.1:$port;transport=tcp\";regint=300;medianat=ice;mediaenc=dtls_srtp;answermode=auto" \
    >"$dir/accounts"
}
