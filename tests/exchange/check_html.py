#!/usr/bin/env python3
"""check_html.py FILE: Python's HTML parser over an exported page, held to well-formed nesting
(every element but the void ones closed in order). Prints the text, then the schemes of the
pictures' addresses; exits non-zero with the fault otherwise."""
import sys
from html.parser import HTMLParser
VOID = {"meta", "img", "br", "hr", "input", "link"}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(); self.stack = []; self.text = []; self.images = []
    def handle_starttag(self, tag, attrs):
        if tag == "img": self.images.append(dict(attrs).get("src", "").split(":")[0])
        if tag not in VOID: self.stack.append(tag)
    def handle_endtag(self, tag):
        if not self.stack or self.stack.pop() != tag: sys.exit("unbalanced </%s>" % tag)
    def handle_data(self, data): self.text.append(data)
c = Check(); c.feed(open(sys.argv[1], encoding="utf-8").read()); c.close()
if c.stack: sys.exit("unclosed " + ",".join(c.stack))
print(" ".join(" ".join(c.text).split())); print(" ".join(c.images))
