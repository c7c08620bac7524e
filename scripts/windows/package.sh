#!/usr/bin/env bash
# Makes what users install from the Windows build (build.sh):
#   build/windows/package/Tavu/            the program folder; runs on a clean Windows 10/11
#   build/windows/TavuSetup-<version>.exe  its installer: per user, Start-menu entry, uninstaller
#
# The folder holds tavu.exe and qt.conf; data\ holds the app library, every DLL it and its
# plug-ins need (Qt, GLib, GStreamer, the mingw-w64 run time), Qt's plug-ins and QML modules,
# the GStreamer plug-ins that calls use, and the assets. Every PE import of every file in the
# folder must resolve inside the folder or to a DLL that Windows itself ships: anything else fails
# the package here, instead of a program that does not start on the user's machine.
set -euo pipefail
source "$(dirname "$0")/sdk_env.sh"
cd "$repo_root"

build="$repo_root/build/windows"
folder="$build/package/Tavu"
sdk="$TAVU_WINDOWS_SDK"
triple=x86_64-w64-mingw32
version="$(sed -nE 's/^project\(TavuPhone VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"

for tool in "$triple-objdump" makensis /usr/lib/qt6/libexec/qmlimportscanner; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (bash scripts/windows/sdk.sh installs it)" >&2; exit 1; }
done
[[ -f "$build/bin/tavu.exe" && -f "$build/bin/data/tavu_app.dll" ]] ||
  { echo "package.sh: no Windows build in $build; run bash scripts/windows/build.sh first" >&2; exit 1; }

rm -rf "$folder"
mkdir -p "$folder/data"
data="$folder/data"
cp "$build/bin/tavu.exe" "$folder/"
cp "$build/bin/data/tavu_app.dll" "$data/"
cp -r "$build/bin/data/assets" "$data/"
# Qt finds its plug-ins and QML modules under data\, beside the libraries.
printf '[Paths]\nPrefix = data\nPlugins = plugins\nQmlImports = qml\n' >"$folder/qt.conf"

# Qt's plug-ins: the window system, TLS, images and icons, sound, network state, widget styles.
for kind in platforms tls imageformats iconengines multimedia networkinformation styles; do
  [[ -d "$sdk/plugins/$kind" ]] || continue
  mkdir -p "$data/plugins/$kind"
  find "$sdk/plugins/$kind" -maxdepth 1 -name '*.dll' -exec cp {} "$data/plugins/$kind/" \;
done
[[ -f "$data/plugins/platforms/qwindows.dll" ]] || { echo "package.sh: the SDK has no qwindows.dll" >&2; exit 1; }

# The QML modules that the app's QML imports, found by Qt's scanner, each with its own files only
# (a module's subfolders are modules of their own, copied when they are imported).
imports="$build/package/qml-imports.json"
/usr/lib/qt6/libexec/qmlimportscanner -rootPath "$repo_root/app" -importPath "$sdk/qml" >"$imports"
python3 - "$imports" "$sdk/qml" "$data/qml" <<'PY'
import json, os, shutil, sys
imports, source, target = sys.argv[1:]
copied = 0
for entry in json.load(open(imports)):
    path = entry.get("path", "")
    if entry.get("type") != "module" or not path.startswith(source + "/"):
        continue  # the app's own modules are compiled into the app library
    dest = os.path.join(target, os.path.relpath(path, source))
    os.makedirs(dest, exist_ok=True)
    for name in os.listdir(path):
        file = os.path.join(path, name)
        if os.path.isfile(file) and not name.endswith((".debug", ".a", ".prl")):
            shutil.copy2(file, dest)
    copied += 1
print(f"package: {copied} QML modules")
PY

# The GStreamer plug-ins of the call media and the devices.
gst_plugins=(coreelements app audioconvert audioresample audiotestsrc volume audiomixer opus rtp
  rtpmanager autodetect alaw mulaw webrtc dtls srtp nice wasapi webrtcdsp)
mkdir -p "$data/gstreamer-1.0"
for plugin in "${gst_plugins[@]}"; do
  file="$sdk/lib/gstreamer-1.0/libgst$plugin.dll"
  [[ -f "$file" ]] || { echo "package.sh: the SDK lacks the GStreamer plug-in $plugin" >&2; exit 1; }
  cp "$file" "$data/gstreamer-1.0/"
done

# Every DLL that a file of the folder imports: from the SDK or the mingw-w64 run time, into data\,
# until nothing new is needed. What Windows ships is never copied.
search=("$sdk/bin" "$sdk/lib" /usr/lib/gcc/$triple/12-posix /usr/$triple/lib /usr/$triple/bin)
system_dll() {
  case "${1,,}" in
    api-ms-win-*|ext-ms-win-*) return 0 ;;
    advapi32.dll|authz.dll|avrt.dll|bcrypt.dll|cfgmgr32.dll|comctl32.dll|comdlg32.dll|crypt32.dll|\
    d2d1.dll|d3d11.dll|d3d12.dll|d3d9.dll|d3dcompiler_47.dll|dcomp.dll|dnsapi.dll|dwmapi.dll|\
    dwrite.dll|dxgi.dll|gdi32.dll|hid.dll|imm32.dll|iphlpapi.dll|kernel32.dll|ksuser.dll|mf.dll|\
    mfplat.dll|mfreadwrite.dll|mpr.dll|msimg32.dll|msvcrt.dll|ncrypt.dll|netapi32.dll|normaliz.dll|\
    ntdll.dll|ole32.dll|oleaut32.dll|opengl32.dll|powrprof.dll|propsys.dll|rpcrt4.dll|secur32.dll|\
    setupapi.dll|shcore.dll|shell32.dll|shlwapi.dll|user32.dll|userenv.dll|usp10.dll|uxtheme.dll|\
    version.dll|winhttp.dll|wininet.dll|winmm.dll|winspool.drv|wldap32.dll|ws2_32.dll|wtsapi32.dll|\
    dbghelp.dll|dxva2.dll|evr.dll|mfuuid.dll|strmiids.dll|wmcodecdspuuid.dll|mmdevapi.dll|\
    glu32.dll|credui.dll|wevtapi.dll|msacm32.dll|winusb.dll) return 0 ;;
  esac
  return 1
}
imports_of() { "$triple-objdump" -p "$1" | sed -nE 's/^\s*DLL Name: (.*)$/\1/p' | tr -d '\r'; }
find_dll() {
  local dir hit
  for dir in "${search[@]}"; do
    hit="$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)"
    [[ -n $hit ]] && { echo "$hit"; return 0; }
  done
  return 1
}
declare -A in_folder=()
while IFS= read -r -d '' file; do in_folder["$(basename "${file,,}")"]=1; done \
  < <(find "$folder" -iname '*.dll' -print0)
unresolved=0
changed=1
while ((changed)); do
  changed=0
  while IFS= read -r -d '' file; do
    while IFS= read -r dll; do
      [[ -z $dll ]] && continue
      system_dll "$dll" && continue
      [[ -n "${in_folder[${dll,,}]:-}" ]] && continue
      if source_dll="$(find_dll "$dll")"; then
        cp "$source_dll" "$data/"
        in_folder["${dll,,}"]=1
        changed=1
      else
        echo "package.sh: ${file#"$folder/"} imports $dll, found neither in the SDK nor in Windows" >&2
        in_folder["${dll,,}"]=missing
        unresolved=1
      fi
    done < <(imports_of "$file")
  done < <(find "$folder" \( -iname '*.dll' -o -iname '*.exe' \) -print0)
done
((unresolved == 0)) || exit 1

# The report of the check: each file with what it imports, every name resolved.
report="$build/package/imports.txt"
: >"$report"
while IFS= read -r -d '' file; do
  printf '%s: %s\n' "${file#"$folder/"}" "$(imports_of "$file" | tr '\n' ' ')" >>"$report"
done < <(find "$folder" \( -iname '*.dll' -o -iname '*.exe' \) -print0 | sort -z)
echo "package: $(wc -l <"$report") files, every import resolved ($report)"

# Release builds carry no debug information.
find "$folder" \( -iname '*.dll' -o -iname '*.exe' \) -exec "$triple-strip" --strip-unneeded {} \;

installer="$build/TavuSetup-$version.exe"
makensis -V2 -DVERSION="$version" -DSOURCE_DIR="$folder" -DOUT_FILE="$installer" \
  -DICON="$repo_root/host/win32/tavu.ico" "$windows_dir/installer.nsi"
echo "package: $folder ($(du -sh "$folder" | cut -f1)), installer $installer ($(du -h "$installer" | cut -f1))"
