# fish --no-config complete_fish.fish SCRIPT LINE...: for each LINE, "> LINE"
# and then the completions fish offers at its end, one a line, without their
# descriptions.
source $argv[1]
for line in $argv[2..-1]
    echo "> $line"
    complete -C $line | string replace -r '\t.*' ''
end
