#!/usr/bin/env bash
# complete_bash.sh SCRIPT LINE...: for each LINE, "> LINE" and then the
# completions bash offers at its end, one a line, with the completion SCRIPT
# loaded as bash-completion loads it.
source /usr/share/bash-completion/bash_completion
source "$1"
shift
compopt() { :; } # only valid while readline completes
complete_function=$(complete -p sinevane-render | sed -n 's/.*-F \([^ ]*\) .*/\1/p')

for line in "$@"; do
    COMP_LINE=$line
    COMP_POINT=${#COMP_LINE}
    # The words as readline splits them: at blanks, and at "=" and ":", which
    # become words of their own.
    COMP_WORDS=()
    read -ra blank_words <<<"$COMP_LINE"
    for word in "${blank_words[@]}"; do
        while [[ $word =~ ^([^=:]*)([=:])(.*)$ ]]; do
            [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
            COMP_WORDS+=("${BASH_REMATCH[2]}")
            word=${BASH_REMATCH[3]}
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $COMP_LINE == *" " || ${COMP_LINE: -1} == [=:] ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))

    COMPREPLY=()
    "$complete_function" sinevane-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '> %s\n' "$line"
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
done
