#!/usr/bin/env bash
# Checks the naming rule (docs/ARCHITECTURE.md, "Names") with clang-tidy's readability-identifier-naming,
# configured in .clang-tidy. Reads the compile commands of build-test (configure it first).
#
#   scripts/check-names.sh              the C++ files changed since main (committed or not)
#   scripts/check-names.sh FILE...      those files
#   scripts/check-names.sh --all        every source file of the build
#
# Exits 1 when a name breaks the rule, listing each with the spelling the rule asks for.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-test
if [[ ! -f $build/compile_commands.json ]]; then
  echo "check-names: $build/compile_commands.json is missing; configure $build first" >&2
  exit 2
fi
tidy=$(command -v clang-tidy || ls /usr/bin/clang-tidy-* 2>/dev/null | sort -V | tail -1 || true)
if [[ -z $tidy ]]; then
  echo "check-names: clang-tidy is not installed (apt-get install clang-tidy)" >&2
  exit 2
fi

# Only translation units are given to clang-tidy; a header is checked through the files that
# include it (HeaderFilterRegex), so a changed header brings in the source file of the same name.
sources_of() {
  local f
  for f in "$@"; do
    case $f in
      *.cpp) [[ -f $f ]] && echo "$f" ;;
      *.h) [[ -f ${f%.h}.cpp ]] && echo "${f%.h}.cpp" ;;
    esac
  done | sort -u
}

if [[ ${1:-} == --all ]]; then
  mapfile -t files < <(python3 -c '
import json, os, sys
root = os.getcwd() + "/"
for e in json.load(open(sys.argv[1])):
    f = e["file"]
    if f.startswith(root) and "/build-test/" not in f and f.endswith(".cpp"):
        print(f[len(root):])' "$build/compile_commands.json" | sort -u)
elif [[ $# -gt 0 ]]; then
  mapfile -t files < <(sources_of "$@")
else
  base=$(git merge-base HEAD main)
  mapfile -t files < <(sources_of $( (git diff --name-only "$base"; git ls-files --others --exclude-standard) | sort -u))
fi
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check-names: no C++ files to check"
  exit 0
fi

out=$(nice "$tidy" -p "$build" --quiet "${files[@]}" 2>/dev/null | grep -E 'warning: .*\[readability-identifier-naming\]' | sort -u || true)
# Without --all only the names of the files checked (and of their headers) count: an older header
# they include answers for itself when its own file is checked.
if [[ ${1:-} != --all && -n $out ]]; then
  keep=$(for f in "${files[@]}"; do echo "$PWD/$f:"; echo "$PWD/${f%.cpp}.h:"; done)
  out=$(grep -F -f <(echo "$keep") <<<"$out" || true)
fi
if [[ -n $out ]]; then
  echo "$out"
  echo "check-names: $(echo "$out" | wc -l) names break the rule" >&2
  exit 1
fi
echo "check-names: ${#files[@]} files follow the rule"
