#!/usr/bin/env bash
# The Debian package as a plant's desk gets it: built from an existing build tree, checked with
# lintian (errors fail), installed with apt, and then, with the build tree moved aside, every
# program run from its installed path. Removing the package must leave none of its files, and the
# packages apt pulled in for it are removed again, so the machine ends as it was.
#
#   tests/package/check-package.sh [BUILD_DIR]     (default: build, as ./test.sh leaves it)
#
# Runs as root, or as a user who may sudo. Prints one PASS or FAIL line per check; the exit status
# is 0 when every check passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=$(realpath -m "${1:-build}")
package_name=talqo-desossa

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# One run at a time on a machine: the package is installed system-wide.
lock=/tmp/talqo-check-package.lock
exec 9>"$lock"
if ! flock -n 9; then
  echo "check-package: another run holds $lock" >&2
  exit 1
fi
work=$(mktemp -d /tmp/talqo-check-package.XXXXXX)
aside="$build_dir.aside-for-package-check"
moved=0
installed=0
failures=0
packages_before="$work/packages-before"
dpkg-query -W -f='${Package}\n' | sort >"$packages_before"

# Packages that apt installed for ours during this run (automatic ones only: something another
# person installed by hand meanwhile is left alone).
pulled_in() {
  dpkg-query -W -f='${Package}\n' | sort | comm -13 "$packages_before" - \
    | grep -Fxf <(apt-mark showauto) || true
}

cleanup() {
  local status=$?
  if [ "$installed" -eq 1 ]; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package_name" >/dev/null 2>&1 || true
  fi
  local extra
  extra=$(pulled_in)
  if [ -n "$extra" ]; then
    # shellcheck disable=SC2086
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $extra >/dev/null 2>&1 || true
  fi
  if [ "$moved" -eq 1 ] && [ ! -e "$build_dir" ]; then
    mv "$aside" "$build_dir"
  fi
  rm -rf "$work"
  rm -f "$lock"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ ! -f "$build_dir/CPackConfig.cmake" ]; then
  echo "check-package: $build_dir is no configured build tree (run ./setup.sh first)" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' "$package_name" 2>/dev/null | grep -q 'install ok installed'; then
  echo "check-package: $package_name is already installed; remove it first" >&2
  exit 1
fi
if [ -e "$aside" ]; then
  echo "check-package: $aside exists (a run that was killed?): move it back to $build_dir first" >&2
  exit 1
fi

# check NAME COMMAND...: runs the command, its output kept aside and shown on failure. The command
# runs in a subshell outside any condition, so that inside it every failing step fails the check.
check() {
  local name=$1 status
  shift
  set +e
  (
    set -e
    "$@"
  ) >"$work/check.log" 2>&1
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    echo "PASS: $name"
  else
    echo "FAIL: $name"
    sed 's/^/    /' "$work/check.log"
    failures=$((failures + 1))
  fi
}

# --- the package --------------------------------------------------------------------------------

# What the package holds is built (nothing to do after ./test.sh), then packed as the package
# target packs it.
rm -f "$build_dir/$package_name"_*.deb
{
  cmake --build "$build_dir" --target talqo_package_contents &&
    (cd "$build_dir" && cpack --config CPackConfig.cmake)
} >"$work/package.log" 2>&1 || {
  cat "$work/package.log"
  echo "FAIL: the package builds"
  exit 1
}
debs=("$build_dir/$package_name"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: the package builds (no single $package_name .deb in $build_dir)"
  exit 1
fi
deb="$work/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"
echo "PASS: the package builds ($(basename "$deb"))"

check "lintian reports no errors" lintian --fail-on error "$deb"

# apt reads a local package as the _apt user: the file must be readable by others.
chmod 0755 "$work"
chmod 0644 "$deb"
if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/install.log" 2>&1; then
  installed=1
  echo "PASS: apt-get installs the package"
else
  sed 's/^/    /' "$work/install.log"
  echo "FAIL: apt-get installs the package"
  exit 1
fi
dpkg-query -L "$package_name" >"$work/files"

# --- the installed programs, without the build tree ---------------------------------------------

mv "$build_dir" "$aside"
moved=1

# Nothing of the build tree or of the person running the check: installed paths, a fresh home.
home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 0700 "$work/runtime"
installed_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime"
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen TZ=America/Sao_Paulo)
plant="$work/plant.db"

programs_are_installed() {
  local program
  for program in talqo-host desossa-report talqo-sql talqo-demo-data; do
    [ "$("${installed_env[@]}" bash -c "command -v $program")" = "/usr/bin/$program" ] || {
      echo "$program is not /usr/bin/$program"
      return 1
    }
  done
}
check "the programs are in /usr/bin" programs_are_installed

private_libraries_resolve() {
  local program library resolved
  library=$(grep '/libtalqo_db\.so$' "$work/files")
  for program in /usr/bin/talqo-host /usr/bin/desossa-report /usr/bin/talqo-sql /usr/bin/talqo-demo-data; do
    resolved=$("${installed_env[@]}" ldd "$program" | sed -n 's/^\s*libtalqo_db\.so => \(\S*\) .*/\1/p')
    echo "$program: libtalqo_db.so => $resolved"
    if [ -z "$resolved" ] || [ "$(realpath "$resolved")" != "$library" ]; then
      return 1
    fi
  done
}
check "the programs load the private database library" private_libraries_resolve

host_finds_the_module() {
  local module
  module=$(grep '/libtalqo_desossa\.so$' "$work/files")
  "${installed_env[@]}" talqo-host --help | tr -d '\n ' | grep -F "(default:$module)"
}
check "talqo-host finds the installed module" host_finds_the_module

report_help() {
  "${installed_env[@]}" desossa-report --help >"$work/help.txt"
  grep -q '^usage: desossa-report \[--db FILE' "$work/help.txt"
}
check "desossa-report --help" report_help

manual_page() {
  [ "$("${installed_env[@]}" man -w "$1")" = "/usr/share/man/man1/$1.1.gz" ]
}
for program in talqo-host desossa-report talqo-sql talqo-demo-data; do
  check "man -w $program" manual_page "$program"
done

demo_plant() {
  "${installed_env[@]}" talqo-demo-data --out "$plant" --scale 0.02 --today 2026-03-31 --user DESK
  [ -s "$plant" ] && [ "$(stat -c %a "$plant.role-password")" = 600 ]
}
check "talqo-demo-data writes a small plant" demo_plant

# One search of a tab: a header and at least one row.
search_tab() {
  local tab=$1 first_column=$2
  shift 2
  local out="$work/$tab.csv"
  "${installed_env[@]}" desossa-report --db "$plant" --user DESK --tab "$tab" \
    --from 01/03/2026 --to 31/03/2026 --company 1 --csv "$out" "$@"
  head -n 1 "$out" | grep -q "^$first_column,"
  [ "$(wc -l <"$out")" -ge 2 ] || {
    echo "$tab: no rows"
    return 1
  }
}
check "desossa-report searches tab entrada" search_tab entrada P_EMPRESA --format A
check "desossa-report searches tab producao" search_tab producao CODIGO_FAMILIA
check "desossa-report searches tab reprocesso" search_tab reprocesso CODIGO_PRODUTO
check "desossa-report searches tab reimpressao" search_tab reimpressao CODIGO_PRODUTO

# The newest production order of the month on a line the user is granted, read with the installed
# talqo-sql, is the one typed into the order tab.
search_orders() {
  local order
  order=$("${installed_env[@]}" talqo-sql --db "$plant" --user DESK --csv <<'EOF' | sed -n 2p
SELECT MAX(t.ID_TABELA_PCP) FROM TALQO_PCP.TABELA_PCP t
 WHERE t.DATA_PROGRAMACAO BETWEEN TO_DATE('01/03/2026', 'DD/MM/YYYY') AND TO_DATE('31/03/2026', 'DD/MM/YYYY')
   AND t.CODIGO_EMPRESA = 1
   AND t.ID_LINHA_PRODUCAO IN (SELECT ID_LINHA_PRODUCAO FROM TALQO_PCP.USUARIO_LINHA_PRODUCAO
                                WHERE USUARIO = USER);
EOF
  )
  [[ "$order" =~ ^[0-9]+$ ]] || {
    echo "no order found: '$order'"
    return 1
  }
  search_tab ordens CODIGO_PRODUTO --order "$order"
}
check "desossa-report searches tab ordens" search_orders

report_pdf() {
  "${installed_env[@]}" desossa-report --db "$plant" --user DESK --tab producao \
    --from 01/03/2026 --to 31/03/2026 --company 1 --pdf "$work/producao.pdf"
  [ "$(head -c 5 "$work/producao.pdf")" = "%PDF-" ]
}
check "desossa-report writes a report as PDF" report_pdf

# bash-completion loads the completion on demand, as an interactive shell does on the first Tab.
completion() {
  local program=$1 words=$2 expected=$3
  # shellcheck disable=SC2016 # the inner shell expands its own arguments
  "${installed_env[@]}" bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion "$1" || exit 1
    function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || exit 1
    read -ra COMP_WORDS <<<"$2"
    [[ "$2" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "$function"
    echo "${COMPREPLY[*]}"' _ "$program" "$words" >"$work/completion.txt"
  [ "$(cat "$work/completion.txt")" = "$expected" ] || {
    echo "'$words' completed as '$(cat "$work/completion.txt")', expected '$expected'"
    return 1
  }
}
check "bash completion of desossa-report --tab" \
  completion desossa-report "desossa-report --tab re" "reprocesso reimpressao rendimento"
check "bash completion of desossa-report options" \
  completion desossa-report "desossa-report --gr" "--group-tares"
check "bash completion of talqo-sql options" completion talqo-sql "talqo-sql --c" "--create --create-schema --csv"
check "bash completion of talqo-host options" completion talqo-host "talqo-host --s" "--server"

desktop_entry() {
  local entry=/usr/share/applications/talqo-host.desktop
  grep -qx 'Exec=talqo-host' "$entry"
  grep -qx 'Icon=talqo-host' "$entry"
  [ -f /usr/share/icons/hicolor/scalable/apps/talqo-host.svg ]
}
check "the menu entry starts talqo-host with its icon" desktop_entry

# The module looks for the grid texts' translation beside the host, then in ../share/talqo-desossa.
grid_translation() {
  grep -q '^GridNoData=<Sem dados para exibir>$' /usr/share/talqo-desossa/traducaodevexpress.ini
  dpkg-query -W -f='${Depends}' "$package_name" | grep -q 'qt6-translations-l10n'
  [ -f /usr/share/qt6/translations/qtbase_pt_BR.qm ]
}
check "the grids' and Qt's Portuguese texts are installed" grid_translation

# --- removal ------------------------------------------------------------------------------------

mv "$aside" "$build_dir"
moved=0

if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package_name" >"$work/remove.log" 2>&1; then
  installed=0
  echo "PASS: apt-get removes the package"
else
  sed 's/^/    /' "$work/remove.log"
  echo "FAIL: apt-get removes the package"
  failures=$((failures + 1))
fi

# The packages apt installed for ours go again (cleanup does the same when a run stops early).
remove_pulled_in() {
  local extra
  extra=$(pulled_in)
  echo "pulled in: ${extra:-nothing}"
  [ -z "$extra" ] && return 0
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $extra
  [ -z "$(pulled_in)" ]
}
check "the packages apt pulled in are removed again" remove_pulled_in

# Every file of the package is gone; a folder may stay only when another package owns it too.
nothing_left() {
  local path left=0
  while IFS= read -r path; do
    [ "$path" != "/." ] || continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
      continue
    fi
    echo "left behind: $path"
    left=1
  done <"$work/files"
  return "$left"
}
check "removing the package leaves none of its files" nothing_left

echo
if [ "$failures" -eq 0 ]; then
  echo "check-package: every check passed"
else
  echo "check-package: $failures check(s) failed"
  exit 1
fi
