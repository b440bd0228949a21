# Sourced by the test scripts that read native files: the one place that
# tells the kinds of library apart, by a file's first bytes. A new OS's kind
# gets a name here and a branch in each script's `case` on it.
#
#   library_kind FILE    prints elf, pe, macho or unknown
library_kind() {
    case $(head -c 4 "$1" | od -An -tx1 | tr -d ' \n') in
        7f454c46) echo elf ;;
        4d5a*) echo pe ;;
        cefaedfe | cffaedfe | cafebabe) echo macho ;;
        *) echo unknown ;;
    esac
}
