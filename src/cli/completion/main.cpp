// Writes the bash completion of mosaicor-cli from the CLI's own command table and the tables
// each variant has, so that neither list is kept twice.
#include <iostream>
#include <set>
#include <string>

#include "build_variant.h"
#include "cli/cli.h"
#include "core/tables/area_map.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace {

// The names `table export` and `table import` take: the grid tables with a CSV form.
std::string csvTables(const mosaicor::Variant& variant) {
    // Joins with single spaces the names of the variant's table types that have session set, in
    // the order tableTypesOf gives; the result is empty when there are none.
    std::string names;
    for (const mosaicor::TableType* type : mosaicor::tableTypesOf(variant))
        if (type->session) names += (names.empty() ? "" : " ") + mosaicor::tableName(*type);
    return names;
}

} // namespace

int main() {
    using namespace mosaicor;
    std::string commands, codes;
    // Space-separated lists of the command names and of every variant code, spliced into the
    // compgen word lists below.
    for (std::string_view name : cliCommandNames()) commands += std::string(commands.empty() ? "" : " ") += name;
    for (int code : Variant::allCodes()) codes += (codes.empty() ? "" : " ") + std::to_string(code);

    std::cout << "# bash completion of mosaicor-cli and mosaicor-cli-N: commands, options and table names\n"
                 "_mosaicor_cli_tables() {\n"
                 "  case $1 in\n";
    // Collects the table names of all variants, sorted and without duplicates, for the '' case
    // used when no variant is known.
    std::set<std::string> every;
    for (int code : Variant::allCodes()) {
        const std::string names = csvTables(*Variant::fromCode(code));
        // A variant without such tables gets no case, so the function prints nothing for it and no
        // table name is offered.
        if (!names.empty()) std::cout << "    " << code << ") echo \"" << names << "\" ;;\n";
        for (const TableType* type : tableTypesOf(*Variant::fromCode(code)))
            if (type->session) every.insert(tableName(*type));
    }
    std::string all;
    for (const std::string& name : every) all += (all.empty() ? "" : " ") + name;
    // In the script, the loop leaves i at the command word, so after table the next word completes
    // to export or import and the word after that to a table name.
    std::cout << "    '') echo \"" << all << "\" ;;\n"
              << "  esac\n"
                 "}\n"
                 "_mosaicor_cli() {\n"
                 "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                 "  local variant='"
              << (kBuildVariant ? std::to_string(*kBuildVariant) : "")
              << "' command='' i\n"
                 "  case ${COMP_WORDS[0]##*/} in mosaicor-cli-[0-9]*) variant=${COMP_WORDS[0]##*-} ;; esac\n"
                 "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
                 "    case ${COMP_WORDS[i]} in\n"
                 "      --home) ((i++)) ;;\n"
                 "      --variant) ((i++)); variant=${COMP_WORDS[i]} ;;\n"
                 "      *) command=${COMP_WORDS[i]}; break ;;\n"
                 "    esac\n"
                 "  done\n"
                 "  case $prev in\n"
                 "    --home|--out) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
                 "    --variant) COMPREPLY=($(compgen -W '"
              << codes
              << "' -- \"$cur\")); return ;;\n"
                 "  esac\n"
                 "  if [[ -z $command ]]; then\n"
                 "    COMPREPLY=($(compgen -W '--home --variant --help "
              << commands
              << "' -- \"$cur\"))\n"
                 "  elif [[ $command == table && $i -eq $((COMP_CWORD - 1)) ]]; then\n"
                 "    COMPREPLY=($(compgen -W 'export import' -- \"$cur\"))\n"
                 "  elif [[ $command == table && $i -eq $((COMP_CWORD - 2)) ]]; then\n"
                 "    COMPREPLY=($(compgen -W \"$(_mosaicor_cli_tables \"$variant\")\" -- \"$cur\"))\n"
                 "  else\n"
                 "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                 "  fi\n"
                 "}\n"
                 "complete -F _mosaicor_cli mosaicor-cli";
    // Completion is registered for the plain name and for each mosaicor-cli-N.
    for (int code : Variant::allCodes()) std::cout << " mosaicor-cli-" << code;
    std::cout << '\n';
}
