#!/bin/sh
# A UCI engine that misbehaves on purpose, for the match runner's tests:
#   scripted_uci_engine.sh illegal   answers every go with an illegal move
#   scripted_uci_engine.sh crash     ends when asked to move
#   scripted_uci_engine.sh slow      answers e2e4 after a second
#   scripted_uci_engine.sh gone      ends when greeted with uci
mode=$1
while read -r line; do
    case $line in
        uci) [ "$mode" = gone ] && exit 0; printf 'id name scripted\nuciok\n' ;;
        isready) printf 'readyok\n' ;;
        go*)
            case $mode in
                illegal) printf 'info depth 1 score cp 12\nbestmove e2e5\n' ;;
                crash) exit 3 ;;
                slow) sleep 1; printf 'bestmove e2e4\n' ;;
            esac ;;
        quit) exit 0 ;;
    esac
done
