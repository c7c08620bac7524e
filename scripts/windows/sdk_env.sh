# Sourced by the Windows scripts: where the Windows SDK lives.
#
# The folder's name is a hash of what makes its libraries compatible with each other (the package
# list with its options' files, the toolchain), so a changed recipe builds into a new folder and an
# old one is never mixed with it. TAVU_WINDOWS_SDK overrides the folder.

windows_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo_root="$(cd "$windows_dir/../.." && pwd)"

sdk_recipe_hash() {
  cat "$windows_dir/toolchain.cmake" "$windows_dir/sdk_packages.txt" | sha256sum | cut -c1-12
}

: "${TAVU_WINDOWS_SDK:=${XDG_CACHE_HOME:-$HOME/.cache}/tavu-windows-sdk/$(sdk_recipe_hash)}"
export TAVU_WINDOWS_SDK
# Source trees and tarballs that Debian's source packages do not serve (see sdk.sh).
: "${TAVU_WINDOWS_SOURCES:=${XDG_CACHE_HOME:-$HOME/.cache}/tavu-windows-sources}"
export TAVU_WINDOWS_SOURCES

# True when sdk.sh finished every package into $TAVU_WINDOWS_SDK.
sdk_is_complete() {
  [[ -f "$TAVU_WINDOWS_SDK/.complete" ]]
}
