#pragma once

// Sets the program log "mg_log.log" in the logs folder at level 1 and
// registers the log and dump files the framework collects for reports; a
// picture an earlier version left in the logs folder goes.
void setupLogFiles();
