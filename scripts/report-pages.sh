#!/usr/bin/env bash
# Draws the first pages of the daily count (01), the payout lists (02, with the page that
# carries the sums over), the detailed list (04) and the monthly count (05) of a generated
# March into docs/raport-NN.png, through kzm-seed and kzm-admin raport, for the README.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$top/build/tools/seed/kzm-seed" "$work/Baza.fdb" --persons 300 --units 6 --days 31 \
    --readings-per-day 0 --from 01.03.2025 > /dev/null
report() { # NN options...
    local nr=$1
    shift
    "$top/build/tools/kzm-admin" raport "$work/Baza.fdb" "$nr" "$@" --pdf "$work/rp$nr.pdf" \
        --home "$work"
}
report 01 --dzien 10.03.2025 --wszystkie
report 02 --od 01.03.2025 --do 31.03.2025 --wszystkie
report 04 --od 01.03.2025 --do 31.03.2025 --wszystkie
report 05 --miesiac 3 --rok 2025
for nr in 01 02 04 05; do
    pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/rp$nr.pdf" "$top/docs/raport-$nr"
done
pdftoppm -png -r 80 -f 2 -l 2 -singlefile "$work/rp02.pdf" "$top/docs/raport-02-2"
