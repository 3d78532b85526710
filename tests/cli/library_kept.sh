#!/bin/sh
# library_kept.sh TAVRO1D CASE.in WORKDIR: a case with an edited soil beside it is upgraded;
# the program's library copy of that soil must stay as it was, and the user is told.
set -u
tool=$1; case_file=$2; work=$3
rm -rf "$work"; mkdir -p "$work/exe/Soils" "$work/exe/PlantProperties" "$work/case" "$work/out"
cp "$tool" "$work/exe/tavro1d"
src_soils=$(dirname "$tool")/Soils
cp "$src_soils"/*.dat "$work/exe/Soils/"
cp "$(dirname "$tool")"/PlantProperties/*.dat "$work/exe/PlantProperties/"
cp "$case_file" "$work/case/"
soil=$(sed -n 's/^1st layer = //p' "$case_file")
# The edited soil: another comment line.
sed '2s/.*/edited for this case only/' "$src_soils/$soil.dat" > "$work/case/$soil.dat"
out=$("$work/exe/tavro1d" upgrade "$work/case/$(basename "$case_file")" "$work/out/new.in" 2>&1)
rc=$?
printf '%s\n' "$out"
fail() { echo "FAILED: $1"; exit 1; }
[ "$rc" -eq 0 ] || fail "exit code $rc"
cmp -s "$src_soils/$soil.dat" "$work/exe/Soils/$soil.dat" || fail "the library $soil.dat was changed"
cmp -s "$work/case/$soil.dat" "$work/out/$soil.dat" || fail "the edited soil was not saved beside the case"
case $out in *"warning"*"Soils/$soil.dat"*"left unchanged"*) ;; *) fail "no warning" ;; esac
# A new name goes into the library, identical content needs nothing.
sed "s/^1st layer = .*/1st layer = ${soil}Edited/" "$work/out/new.in" > "$work/out/renamed.in"
cp "$work/out/$soil.dat" "$work/out/${soil}Edited.dat"
out=$("$work/exe/tavro1d" upgrade "$work/out/renamed.in" "$work/out/renamed2.in" 2>&1) || fail "$out"
case $out in *warning*) fail "unexpected warning: $out" ;; esac
cmp -s "$work/out/${soil}Edited.dat" "$work/exe/Soils/${soil}Edited.dat" || fail "new name not in the library"
rm -rf "$work"
echo ok
