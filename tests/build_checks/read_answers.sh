#!/usr/bin/env bash
# Compiles read_answers.cpp once per case with the build's compiler and the data tier's
# include directories: the handled case must build, and each misuse of a read's answer
# (dropped, taken as an int, compared with 1, tested as a bool) must be refused by the
# compiler with its own diagnostic, not by some other error.
#   read_answers.sh COMPILER SOURCE -Idir...
set -uo pipefail
cxx=$1; src=$2; shift 2
flags=(-std=c++20 -fsyntax-only -fPIC "$@")
fail=0
out=$(mktemp); trap 'rm -f "$out"' EXIT
if ! "$cxx" "${flags[@]}" -DCASE_HANDLED "$src" >"$out" 2>&1; then
  echo "FAIL: the handled case does not build:"; cat "$out"; fail=1
fi
# case:what the compiler must say of it
for c in 'READ_DROPPED:ignoring return(ed)? value' \
         'PLACED_DROPPED:ignoring return(ed)? value' \
         'READ_AS_INT:cannot convert' \
         'READ_COMPARED_WITH_1:no match for .operator==' \
         'READ_AS_BOOL:could not convert' \
         'PLACED_AS_INT:cannot convert'; do
  name=${c%%:*}; said=${c#*:}
  if "$cxx" "${flags[@]}" -DCASE_$name "$src" >"$out" 2>&1; then
    echo "FAIL: $name builds, the answer may be dropped or taken for a number"; fail=1
  elif ! grep -qE -- "$said" "$out"; then
    echo "FAIL: $name is refused, but not for its use of the answer (wanted: $said):"; cat "$out"; fail=1
  else
    echo "ok: $name refused"
  fi
done
exit $fail
