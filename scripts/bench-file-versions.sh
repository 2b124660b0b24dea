#!/usr/bin/env bash
# One `corvalis file version` call over 700 PE files against one python3-pefile process reading the
# FileVersion of the same files. The files are the PE images of the large demo machine's system
# folder, copied under numbered names until there are 700. pefile is installed when missing.
#   scripts/bench-file-versions.sh [BUILD_FOLDER] [COUNT]      (default: build, 700)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-700}
corvalis="$build/bin/corvalis"
[ -x "$corvalis" ] || { echo "no $corvalis: build first (scripts/run.sh or cmake --build $build)" >&2; exit 2; }
# The first Python that has pefile; Debian's package serves /usr/bin/python3, pip any other.
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pefile' 2>/dev/null; then python=$candidate; break; fi
done
if [ -z "$python" ]; then
  if apt-get install -y python3-pefile >/dev/null 2>&1 && /usr/bin/python3 -c 'import pefile' 2>/dev/null; then
    python=/usr/bin/python3
  else
    python3 -m pip install --quiet pefile && python=python3
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$corvalis" machine demo "$work/m" --size large >/dev/null
bench="$work/m/drives/C/BENCH"
mkdir -p "$bench"
python3 - "$work/m/drives/C" "$bench" "$count" <<'PY'
import os, shutil, sys
root, bench, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
images = []
for folder, _, names in os.walk(root):
    for name in sorted(names):
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, 'rb') as f:
            if f.read(2) == b'MZ':
                images.append(path)
if not images:
    sys.exit("no PE images on the demo machine")
for i in range(count):
    shutil.copyfile(images[i % len(images)], os.path.join(bench, 'F%04d.DLL' % i))
print('%d PE files from %d images, %.1f MB' % (count, len(images),
      sum(os.path.getsize(os.path.join(bench, n)) for n in os.listdir(bench)) / 1e6))
PY

now() { date +%s%N; }
start=$(now)
"$corvalis" --machine "$work/m" file version 'C:\BENCH\*.DLL' >"$work/ours.txt"
ours=$(($(now) - start))
start=$(now)
"$python" - "$bench" >"$work/pefile.txt" <<'PY'
import os, sys, pefile
folder = sys.argv[1]
resource = pefile.DIRECTORY_ENTRY['IMAGE_DIRECTORY_ENTRY_RESOURCE']
for name in sorted(os.listdir(folder)):
    pe = pefile.PE(os.path.join(folder, name), fast_load=True)
    pe.parse_data_directories(directories=[resource])
    version = ''
    if getattr(pe, 'VS_FIXEDFILEINFO', None):
        info = pe.VS_FIXEDFILEINFO[0]
        version = '%d.%d.%d.%d' % (info.FileVersionMS >> 16, info.FileVersionMS & 0xFFFF,
                                   info.FileVersionLS >> 16, info.FileVersionLS & 0xFFFF)
    print(name, version)
    pe.close()
PY
theirs=$(($(now) - start))
lines=$(wc -l <"$work/ours.txt")
echo "corvalis file version: $lines files in $((ours / 1000000)) ms"
echo "python3-pefile:        $(wc -l <"$work/pefile.txt") files in $((theirs / 1000000)) ms"
echo "corvalis is $((theirs * 10 / ours / 10)).$((theirs * 10 / ours % 10)) times as fast (target: at least 20); load: $(cut -d' ' -f1-3 /proc/loadavg)"
