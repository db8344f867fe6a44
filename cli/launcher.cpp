// tavelle: the command-line companion of the Tavelle diary. This program answers --help and
// --version by itself, without Qt, as fast as a shell's own --version; every other run goes to the
// command line's module, libtavelle-cli.so in the private library folder beside this program's.
#include "cli_main.h"
#include "usage_text.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The module, relative to this program's folder: as installed, else as built.
void *loadModule()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return nullptr;
    self[n] = '\0';
    char *slash = std::strrchr(self, '/');
    if (!slash)
        return nullptr;
    slash[1] = '\0';
    void *module = nullptr;
    static const char *const dirs[] = {TAVELLE_MODULE_DIR_INSTALLED, TAVELLE_MODULE_DIR_BUILT};
    for (const char *dir : dirs) {
        char path[PATH_MAX * 2];
        std::snprintf(path, sizeof path, "%s%s/%s", self, dir, kTavelleCliModule);
        if (access(path, F_OK) == 0 && (module = dlopen(path, RTLD_LAZY | RTLD_LOCAL)))
            break;
    }
    return module;
}

// The arguments are only --help, -h and --version (at least one): the help wins, as in the module.
// Anything else, wrong usage included, is the module's to read and to answer.
bool onlyHelpOrVersion(int argc, char *argv[], bool *help)
{
    if (argc < 2)
        return false;
    *help = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            *help = true;
        else if (std::strcmp(argv[i], "--version") != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    bool help = false;
    if (onlyHelpOrVersion(argc, argv, &help)) {
        std::fputs(help ? kUsageText : "tavelle " TAVELLE_VERSION "\n", stdout);
        return 0;
    }
    void *module = loadModule();
    if (!module) {
        const char *why = dlerror();
        std::fprintf(stderr, "tavelle: cannot load the command line (%s): %s\n", kTavelleCliModule,
                     why ? why : "not found beside the program");
        return 1;
    }
    // Never closed: the module's libraries run their exit handlers when the process ends.
    const auto entry = reinterpret_cast<TavelleCliMain>(dlsym(module, kTavelleCliEntry));
    if (!entry) {
        std::fprintf(stderr, "tavelle: %s has no entry %s\n", kTavelleCliModule, kTavelleCliEntry);
        return 1;
    }
    return entry(argc, argv);
}
