#!/bin/sh
# Stand-in for a downloaded product installer. Appends "run" and then each
# argument on a line of its own to $FAKE_INSTALLER_LOG, waits
# $FAKE_INSTALLER_DELAY seconds (1 by default) and then enters product
# $FAKE_INSTALLER_ID with the program $FAKE_INSTALLER_PRODUCT into the install
# register $FAKE_INSTALLER_REGISTER, as a finished install would.
{
    echo run
    for argument in "$@"; do echo "$argument"; done
} >> "$FAKE_INSTALLER_LOG"
sleep "${FAKE_INSTALLER_DELAY:-1}"
mkdir -p "$(dirname "$FAKE_INSTALLER_REGISTER")"
printf '{"%s": {"path": "%s", "version": "1.0"}}' "$FAKE_INSTALLER_ID" "$FAKE_INSTALLER_PRODUCT" \
    > "$FAKE_INSTALLER_REGISTER.new"
mv "$FAKE_INSTALLER_REGISTER.new" "$FAKE_INSTALLER_REGISTER"
