# Bash completion of kvctl: its commands, each command's options, the models, and file names
# where a command takes a setup file.

_kvctl() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="new check show diff ports settings find read send verify monitor help"

    local command="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in
            -*) ;;
            *)
                command=$word
                break
                ;;
        esac
    done

    if [[ $prev == -m || $prev == --model ]]; then
        COMPREPLY=($(compgen -W "kv4 kv8" -- "$cur"))
        return
    fi
    if [[ $prev == --setup || $prev == --csv ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
    fi

    local options="-h --help" takes_file=""
    case $command in
        "")
            COMPREPLY=($(compgen -W "$commands -h --help --version -v --verbose" -- "$cur"))
            return
            ;;
        help)
            [[ $cur == -* ]] || options=$commands
            ;;
        new) options+=" -m --model -f --force" takes_file=1 ;;
        check) takes_file=1 ;;
        show) options+=" --tsv --json" takes_file=1 ;;
        diff) options+=" --json" takes_file=1 ;;
        ports) options+=" --tsv --assign --unassign" ;;
        settings) options+=" --tsv" ;;
        find) options+=" -m --model --tsv" ;;
        read | send) options+=" -m --model" takes_file=1 ;;
        verify) takes_file=1 ;;
        monitor) options+=" -m --model --setup --duration --count --csv" ;;
    esac

    if [[ $cur == -* || -z $takes_file ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _kvctl kvctl
