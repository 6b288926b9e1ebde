#!/bin/sh
# Stand-in for a downloaded product program. Appends "run" and then each
# argument on a line of its own to $FAKE_INSTALLER_LOG and waits
# $FAKE_INSTALLER_DELAY seconds (1 by default), as a program at work would.
{
    echo run
    for argument in "$@"; do echo "$argument"; done
} >> "$FAKE_INSTALLER_LOG"
sleep "${FAKE_INSTALLER_DELAY:-1}"
