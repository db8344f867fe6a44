#!/usr/bin/env python3
"""Checks the include rule between the folders of app/ (docs/ARCHITECTURE.md, "Layers").

Every quoted include that names a file of app/ is an edge from the including file's top folder
to the included file's; files at the top of app/ form the folder ".". Fails when
  - the folders include each other in a circle (any length),
  - a folder includes one of a higher layer, or one of its own layer (siblings stay apart),
  - a folder of a library includes a folder of a library above it (core < cloud < print < widgets),
  - a folder is in no layer (a new folder gets its row below and in app/CMakeLists.txt).
Usage: check_layers.py APP_DIR [--core DIR...] [--cloud DIR...] [--print DIR...] [--widgets DIR...]
"""
import argparse
import os
import re
import sys

# Bottom up; a folder may include the folders of the layers below its own.
LAYERS = [
    ["utils", "convert"],          # small helpers and generic records; nothing of app/
    ["platform"],                  # what the host provides, the clock, locks
    ["model", "config", "assets"], # plain records, build settings, mood and weather tables
    ["user"],                      # the signed-in user and their session
    ["dao"],                       # note database, settings store, statistics
    ["app_proxy"],                 # folders, archives, HTTP and WebDAV clients
    ["crypto"],                    # the diary's key, its passphrase wrap, encrypted files
    ["cloud", "network", "sync"],  # backup and restore chains; the service's endpoints; two-way sync
    ["exchange"],                  # import from other diaries' exports, export to open formats
    ["print"],                     # the PDF export: Qt Gui's text layout without the widgets
    ["gui"],                       # what pages share that needs Qt Gui/Widgets
    ["provider"],                  # shared state the pages watch
    ["widget"],                    # the pages
    ["."],                         # the application root: AppMain, MyApp
]
LEVEL = {folder: i for i, row in enumerate(LAYERS) for folder in row}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def top_folder(rel):
    parts = rel.split("/")
    return parts[0] if len(parts) > 1 else "."


def edges_of(app):
    edges = {}
    for dirpath, _, files in os.walk(app):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, app).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    local = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
                    if os.path.isfile(os.path.join(app, local)):
                        target = local
                    elif not os.path.isfile(os.path.join(app, target)):
                        continue
                    a, b = top_folder(rel), top_folder(target)
                    if a != b:
                        edges.setdefault((a, b), []).append(f"{rel}:{number} includes {target}")
    return edges


def cycles(edges):
    """The strongly connected components of more than one folder (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("--core", nargs="*", default=[])
    parser.add_argument("--cloud", nargs="*", default=[])
    parser.add_argument("--print", nargs="*", default=[])
    parser.add_argument("--widgets", nargs="*", default=[])
    args = parser.parse_args()

    folders = {e for e in os.listdir(args.app) if os.path.isdir(os.path.join(args.app, e))} | {"."}
    edges = edges_of(args.app)
    problems = []
    for folder in sorted(folders - set(LEVEL)):
        problems.append(f"folder {folder}/ is in no layer of {os.path.basename(__file__)}")
    for component in cycles(edges):
        lines = [f"include circle between {', '.join(component)}:"]
        for (a, b), where in sorted(edges.items()):
            if a in component and b in component:
                lines += ["    " + w for w in where]
        problems.append("\n".join(lines))
    widgets = set(args.widgets) | {"."}
    # The libraries bottom up; each one's folders all lie below the next one's, so the table and the
    # build agree, and none includes a folder of a library above it.
    libraries = [("core", set(args.core)), ("cloud", set(args.cloud)), ("print", set(getattr(args, "print"))),
                 ("widget", widgets)]
    for i, (lower_name, lower) in enumerate(libraries):
        for upper_name, upper in libraries[i + 1:]:
            for c in sorted(lower):
                for w in sorted(upper):
                    if c in LEVEL and w in LEVEL and LEVEL[c] >= LEVEL[w]:
                        problems.append(f"{lower_name} folder {c}/ is not below {w}/ of the {upper_name} library")
    above = {}
    for i, (_, lower) in enumerate(libraries):
        for upper_name, upper in libraries[i + 1:]:
            for c in lower:
                for w in upper:
                    above.setdefault((c, w), upper_name)
    for (a, b), where in sorted(edges.items()):
        if (a, b) in above:
            problems.append(f"folder {a}/ includes {b}/ of the {above[(a, b)]} library:\n    " + "\n    ".join(where))
        elif a in LEVEL and b in LEVEL and LEVEL[b] >= LEVEL[a]:
            problems.append(f"{a}/ includes {b}/, which is not below it:\n    " + "\n    ".join(where))
    for p in problems:
        print("FAIL:", p)
    if not problems:
        print(f"layers OK: {len(edges)} folder pairs, no circle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
