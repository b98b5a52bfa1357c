#pragma once

// The disk's own cost of replacing a file: what any safe save of the same bytes pays.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes size bytes to a new file in folder, syncs its data and renames it over the file
// name in that folder; then syncs the folder, so that the rename itself is on the disk.
// The milliseconds of the write, sync and rename go to *writeMs, those of the folder's
// sync to *folderMs. Returns 0, or the errno of the step that failed.
int plain_replace(const char *folder, const char *name, const void *bytes, size_t size,
                  double *writeMs, double *folderMs);

#ifdef __cplusplus
}
#endif
