# zsh -f complete_zsh.zsh FOLDER LINE...: for each LINE, "> LINE" and then the
# completions zsh offers at its end, one a line, with the completion functions
# of FOLDER. zsh completes only in its line editor, so an interactive zsh runs
# on a pseudo-terminal, and each match its completion adds is also written to
# a file.
zmodload zsh/zpty || exit 1
folder=$1
shift
out=$(mktemp)

# Waits until the shell has written MARK to the file.
await() {
  local i
  for i in {1..300}; do
    [[ $'\n'$(<$out)$'\n' == *$'\n'$1$'\n'* ]] && return 0
    sleep 0.1
  done
  print -u2 "zsh did not answer ($1)"
  zpty -d shell
  rm -f $out
  exit 1
}

zpty shell zsh -f -i
zpty -w shell "PS1=''; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
  local -a found; builtin compadd -A found \"\$@\"; print -rl -- \$found >>${(q)out}; builtin compadd \"\$@\"
}"
# Nothing is listed, so the shell never asks whether to list.
zpty -w shell "unsetopt auto_list list_ambiguous; setopt no_beep; zstyle ':completion:*' menu no; bindkey '^I' complete-word"
zpty -w shell "print -r -- ':ready' >>${(q)out}"
await ':ready'
for n in {1..$#}; do
  : >$out
  # Typed at the idle prompt, so that the keys reach the line editor in order.
  zpty -w -n shell "${@[n]}"$'\t\C-u'
  zpty -w shell "print -r -- ':done' >>${(q)out}"
  await ':done'
  print -r -- "> ${@[n]}"
  grep -vx ':done' $out | sort -u
done
zpty -d shell
rm -f $out
