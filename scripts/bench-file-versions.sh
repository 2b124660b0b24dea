#!/usr/bin/env bash
# One `corvalis file version` call over 700 PE files against one python3-pefile process reading the
# FileVersion of the same files. The files are the PE images of the large demo machine's system
# folder, copied under numbered names until there are 700. pefile is installed when missing.
#   scripts/bench-file-versions.sh [BUILD_FOLDER] [COUNT]      (default: build, 700)
# KEEP=1 keeps the machine and the files for a closer look.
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

cat >"$work/read_versions.py" <<'PY'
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

# Runs a command with its standard output to a file; prints its wall-clock seconds and its CPU seconds
# (user and system), which the machine's load barely changes.
timed() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
out = open(sys.argv[1], 'wb')
start = time.monotonic()
child = subprocess.Popen(sys.argv[2:], stdout=out)
_, status, usage = os.wait4(child.pid, 0)
wall = time.monotonic() - start
if status != 0:
    sys.exit('%s failed' % sys.argv[2])
print('%.4f %.4f' % (wall, usage.ru_utime + usage.ru_stime))
PY
}

# Each side runs five times, in turn; the fastest run of each counts.
for i in 1 2 3 4 5; do
  timed "$work/ours.txt" "$corvalis" --machine "$work/m" file version 'C:\BENCH\*.DLL' >>"$work/ours.times"
  timed "$work/pefile.txt" "$python" "$work/read_versions.py" "$bench" >>"$work/theirs.times"
done
best() { cut -d' ' -f"$1" "$2" | sort -n | head -1; }
ours_wall=$(best 1 "$work/ours.times"); ours_cpu=$(best 2 "$work/ours.times")
theirs_wall=$(best 1 "$work/theirs.times"); theirs_cpu=$(best 2 "$work/theirs.times")
ratio() { python3 -c "print('%.1f' % ($1 / $2))"; }
echo "corvalis file version: $(wc -l <"$work/ours.txt") files in $ours_wall s (CPU $ours_cpu s)"
echo "python3-pefile:        $(wc -l <"$work/pefile.txt") files in $theirs_wall s (CPU $theirs_cpu s)"
echo "corvalis is $(ratio "$theirs_wall" "$ours_wall") times as fast, $(ratio "$theirs_cpu" "$ours_cpu") times in CPU time" \
  "(target: at least 20); load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "${KEEP:-}" ]; then
  trap - EXIT
  echo "kept: $work"
fi
