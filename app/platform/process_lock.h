#pragma once

class QLockFile;

// Takes `lock` for the life of this process. Only a dead owner makes it stale, however long the
// owner runs. A lock file that names no owner was left by a process killed between creating the
// file and writing its name into it; once older than that moment can last, it is stale too.
// On false, lock.error() says why.
bool tryLockForProcess(QLockFile &lock);
