#!/usr/bin/env bash
# Builds the PE images of this folder with real Windows toolchains, so that the reader is checked on
# files our own builder did not make (toolchain_image_test.cpp compares it with binutils' objdump):
#   sample32.dll sample64.dll  mingw-w64 gcc + GNU ld: exports by name, by ordinal only, forwarded,
#                              with free ordinals; imports by name; a version resource (windres)
#   client32.exe client64.exe  mingw-w64 gcc + GNU ld + dlltool: imports by name and by ordinal
#   delay32.exe  delay64.exe   mingw-w64 gcc + LLD + llvm-dlltool: delay-load imports by name and
#                              by ordinal. GNU ld 2.40 links dlltool's delay-load libraries but
#                              leaves the Delay Import data directory empty, so LLD links these.
# and records what other readers make of the parts objdump -p does not show, under expected/:
#   <image>.rc           the version resource as windres reads it back from the image
#   <image>.readobj.txt  the import and delay-import tables as llvm-readobj reads them
# The images are committed; run this again only to change them. Needs the Debian packages below
# (installed when missing).
set -euo pipefail
cd "$(dirname "$0")"

packages=(gcc-mingw-w64-i686-win32 gcc-mingw-w64-x86-64-win32 binutils-mingw-w64-i686
          binutils-mingw-w64-x86-64 lld llvm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p expected

# The version resource's texts for one image, as a header version.rc includes.
version_object() {  # triple, image name, description, dll|exe, output
  local dir="$work/$2"
  mkdir -p "$dir"
  {
    echo "#define IMAGE_NAME \"$2\""
    echo "#define IMAGE_DESCRIPTION \"$3\""
    if [ "$4" = dll ]; then echo "#define IMAGE_DLL 1"; fi
  } > "$dir/image.h"
  "$1-windres" -c 1252 --include-dir "$dir" --preprocessor-arg=-include --preprocessor-arg="$dir/image.h" \
    -O coff -o "$5" version.rc
}

flags=(-nostdlib -O1 -s -fno-asynchronous-unwind-tables -Wl,--no-insert-timestamp)

for bits in 32 64; do
  if [ "$bits" = 32 ]; then
    triple=i686-w64-mingw32 machine=i386 lld_machine=i386pe underscore=_ dll_entry=_DllMainCRTStartup@12
  else
    triple=x86_64-w64-mingw32 machine=i386:x86-64 lld_machine=i386pep underscore= dll_entry=DllMainCRTStartup
  fi
  lib="/usr/$triple/lib"
  out="$work/$bits"
  mkdir -p "$out"

  version_object "$triple" SAMPLE.DLL "Sample library" dll "$out/sample-version.o"
  "$triple-gcc" -shared "${flags[@]}" -Wl,-e,"$dll_entry" -o "sample$bits.dll" sample.c sample.def \
    "$out/sample-version.o" -lkernel32

  version_object "$triple" CLIENT.EXE "Sample client" exe "$out/client-version.o"
  "$triple-dlltool" -m "$machine" -k -d sample_import.def -l "$out/libsample.a"
  "$triple-gcc" "${flags[@]}" -Wl,-e,"${underscore}mainCRTStartup" -o "client$bits.exe" client.c \
    "$out/client-version.o" -L"$out" -lsample -lkernel32

  version_object "$triple" DELAY.EXE "Delay-load client" exe "$out/delay-version.o"
  "$triple-gcc" -c -O1 -fno-asynchronous-unwind-tables -o "$out/delay.o" delay.c
  # 64-bit names carry no stdcall decoration.
  if [ "$bits" = 32 ]; then cp user32.def "$out/user32.def"; else sed -E 's/^( +[A-Za-z]+)@[0-9]+/\1/' user32.def > "$out/user32.def"; fi
  llvm-dlltool -m "$machine" -k -d "$out/user32.def" -l "$out/libuser32.a"
  llvm-dlltool -m "$machine" -k -d delayed.def -l "$out/libdelayed.a"
  ld.lld -m "$lld_machine" -s --no-insert-timestamp --subsystem console -e "${underscore}mainCRTStartup" \
    --delayload=user32.dll --delayload=delayed.dll -o "delay$bits.exe" "$out/delay.o" "$out/delay-version.o" \
    -L"$out" -L"$lib" -luser32 -ldelayed -lmingwex -lmsvcrt -lkernel32

  for image in "sample$bits.dll" "client$bits.exe" "delay$bits.exe"; do
    "$triple-windres" -i "$image" -O rc > "expected/$image.rc"
    llvm-readobj --coff-imports "$image" | sed "s|^File: .*|File: $image|" > "expected/$image.readobj.txt"
  done
done
ls -l ./*.dll ./*.exe
