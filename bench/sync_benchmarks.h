#pragma once

// `tavelle sync` of a 10k-note diary with 100 MB of pictures through a real WebDAV server (Apache
// mod_dav on 127.0.0.1, Digest authentication) and a real private keyring, beside curl doing the
// bare transfer: the first sync against uploading the diary's backup archive, a sync after one
// edit against one PROPFIND and one PUT of the note, a sync that finds nothing new, and how far the
// sync process's memory rises above a command that only opens the diary (10k and 50k notes).
void registerSyncBenchmarks();
