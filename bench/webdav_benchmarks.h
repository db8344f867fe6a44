#pragma once

// A 200 MB archive uploaded to and downloaded from a real WebDAV server (Apache mod_dav on
// 127.0.0.1, Basic authentication), by our client and by curl, in the same run.
void registerWebDavBenchmarks();
