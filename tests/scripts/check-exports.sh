#!/usr/bin/env bash
# Fails unless the library exports exactly the JNI functions listed in NAMES
# (one a line, as the build reads them from javac's header of its Java
# class), read from its dynamic symbol table (ELF) or its export
# table (a Windows DLL). A DLL must also import nothing but SDL3.dll and
# Windows' own DLLs: no runtime of the compiler's.
set -euo pipefail
usage="usage: check-exports.sh NM OBJDUMP LIBRARY NAMES [COUNT]"
nm=${1:?$usage}
objdump=${2:?$usage}
library=${3:?$usage}
names=${4:?$usage}
# How many the list must hold, where that number is fixed.
required_count=${5:-}

expected=$(sort "$names")
[ -n "$expected" ] || { echo "$names lists no functions"; exit 1; }
count=$(echo "$expected" | wc -l)
if [ -n "$required_count" ] && [ "$count" -ne "$required_count" ]; then
    echo "$names lists $count functions, not $required_count"
    exit 1
fi

source "$(dirname "${BASH_SOURCE[0]}")/library-kind.sh"
failed=false

# The names in the dynamic symbol table.
elf_exports() {
    "$nm" -D --defined-only "$library" | awk '{print $NF}' | sort
}

# The names in the export table; and the DLL imports, which must be SDL3.dll
# and Windows' own.
pe_exports() {
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$headers" |
        sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' | sort
}
check_pe_imports() {
    local imports foreign
    imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers" | sort -u)
    echo "imports: $(echo $imports)"
    system_dlls='^(SDL3|KERNEL32|USER32|ADVAPI32|GDI32|SHELL32|OLE32|OLEAUT32|WINMM|SETUPAPI|IMM32|VERSION|msvcrt|ucrtbase|api-ms-win-.*)\.dll$'
    foreign=$(grep -viE "$system_dlls" <<< "$imports" || true)
    if [ -n "$foreign" ]; then
        echo "$library imports DLLs that are neither SDL3.dll nor Windows' own: $(echo $foreign)"
        failed=true
    fi
    if ! grep -qx SDL3.dll <<< "$imports"; then
        echo "$library does not import SDL3.dll"
        failed=true
    fi
}

kind=$(library_kind "$library")
case $kind in
    elf)
        actual=$(elf_exports)
        ;;
    pe)
        headers=$("$objdump" -p "$library")
        actual=$(pe_exports)
        check_pe_imports
        ;;
    *)
        echo "$library: no export check for a file of kind $kind (see library-kind.sh)"
        exit 1
        ;;
esac

if [ "$expected" != "$actual" ]; then
    echo "Exported symbols of $library differ from the $count JNI functions:"
    diff <(echo "$expected") <(echo "$actual") | sed -n 's/^</missing:/p; s/^>/extra:  /p'
    failed=true
fi
$failed && exit 1
echo "exactly the $count JNI functions are exported"
