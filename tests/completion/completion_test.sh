#!/usr/bin/env bash
# The generated bash completion of mosaicor-cli: commands, variant codes and each variant's
# table names, whether the variant comes from the program's name or from --variant.
# Usage: completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1"
failures=0
expect() {
  local line=$1 want=$2
  # The words of the line as bash splits them, with an empty last word after a trailing blank.
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _mosaicor_cli
  if [[ "${COMPREPLY[*]}" != "$want" ]]; then
    echo "\"$line\": got \"${COMPREPLY[*]}\", want \"$want\"" >&2
    failures=$((failures + 1))
  fi
}
expect "mosaicor-cli-25 table export " "ModbusM_SetAccess"
expect "/usr/bin/mosaicor-cli --variant 8 table import " \
  "PDO_CANopen SDO_Client_CANopen SDO_Server_CANopen ReStart_CANopen NodeGuard"
expect "mosaicor-cli-18 --home /tmp table import SN" "SNMP_Trap"
expect "mosaicor-cli --variant 10" "10 1018"
expect "mosaicor-cli-0 m" "map mib mbus"
expect "mosaicor-cli --va" "--variant"
expect "mosaicor-cli-18 --home /tmp table ex" "export"
complete -p mosaicor-cli-2004 >/dev/null || { echo "mosaicor-cli-2004 has no completion" >&2; failures=$((failures + 1)); }
exit $((failures > 0))
