#!/usr/bin/env bash
# A body file MoofallDemo cannot use ends it with one line naming the file and the problem and a
# failure code, and the file is left exactly as it was: a file that is not XML, a missing key, a
# terminal grid that is too short, a mesh that cannot be found.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

check_refused() {
    local what="$1" content="$2" expected="$3"
    printf '%s' "$content" >"$E2E_DIR/cow_old.mb"
    md5sum "$E2E_DIR/cow_old.mb" >"$E2E_DIR/bad.md5"
    e2e_start MoofallDemo
    e2e_wait_exit 120
    e2e_assert_exit 1
    e2e_assert_line "TESTBED: Could not load test file 'cow_old.mb'. Error="
    e2e_assert_line "$expected"
    e2e_assert_no_line "Start time"
    md5sum -c --quiet "$E2E_DIR/bad.md5" || e2e_fail "$what: the file was changed"
}

check_refused "not XML" "<MeshBody><Mesh>cow_old.mesh</Mesh>" "Exiting."
check_refused "no terminal size" \
    "<MeshBody><Mesh>cow_old.mesh</Mesh><Filter><Width>2</Width><Weights>1,1</Weights></Filter></MeshBody>" \
    "MeshBody.TerminalSize"
check_refused "short grid" \
    "<MeshBody><Mesh>cow_old.mesh</Mesh><Filter><Width>2</Width><Weights>1,1</Weights></Filter><TerminalSize>6</TerminalSize><Blueprint><Width>3</Width><Height>3</Height><Depth>3</Depth><TerminalGrid>0101</TerminalGrid></Blueprint></MeshBody>" \
    "TerminalGrid"
check_refused "missing mesh" \
    "<MeshBody><Mesh>nowhere.mesh</Mesh><Filter><Width>2</Width><Weights>1,1</Weights></Filter><TerminalSize>6</TerminalSize></MeshBody>" \
    "MeshBody.Mesh 'nowhere.mesh' cannot be loaded"
e2e_pass
