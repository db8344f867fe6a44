#pragma once

// Work on Qt's global thread pool: archive and file steps of backups and restores, picture
// decoding. Every host (app, command line) calls finish() on its way out, before it closes the
// diary, so no pooled job still touches the diary or a library that the process's exit tears down.
namespace BackgroundWork {
// Waits for every pooled job and lets the pool's threads end. Safe to call more than once.
void finish();
} // namespace BackgroundWork
