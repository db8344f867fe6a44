#!/usr/bin/env python3
"""Writes the small seed corpora under fuzz/corpus/ (rerun after a format change)."""
import io
import json
import os
import re
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


# Box frames: length (with checksum), key, typed value, CRC-32 of what precedes it.
def text(s):
    b = s.encode("utf-8")
    return bytes([4]) + struct.pack("<I", len(b)) + b


def integer(n):
    return bytes([1]) + struct.pack("<d", float(n))


def body(key, value=b""):
    k = key.encode("utf-8")
    return bytes([1, len(k)]) + k + value


def frame(b):
    head = struct.pack("<I", len(b) + 8) + b
    return head + struct.pack("<I", zlib.crc32(head) & 0xFFFFFFFF)


user = bytes([33]) + text("https://a/x.png") + integer(42) + text("u1") + integer(1700000000000) + text("小明") + text("o1")
webdav = bytes([34]) + text("https://dav.example/dav/") + text("alice") + text("")
bodies = [body("day_goal", integer(5000)), body("device_id", text("8d2f-uuid")), body("expand", bytes([3, 1])),
          body("user_info", user), body("webdav_info", webdav), body("gone"), bytes([0]) + struct.pack("<I", 7) + bytes([2]) + struct.pack("<d", 1.5)]
put("box_frame", "file", b"\x01" + b"".join(frame(b) for b in bodies))
put("box_frame", "torn", b"\x01" + frame(bodies[0]) + frame(bodies[1])[:-3])
put("box_frame", "bodies", b"\x00" + b"".join(bytes([len(b)]) + b for b in bodies))

# data.json of a backup.
note = {"id": 1700000000000, "title": "雨", "content": "今天下雨了\n![](assets:///image/a.png)", "categoryId": 5,
        "weather": 2, "weatherLevel": 0, "location": "杭州", "isRemove": 0, "time": 1700000000000,
        "mood": "MOOD_HAPPY", "moodLevel": "LOW", "contentType": 2}
cat = {"id": 5, "categoryName": "书", "categoryCover": "/home/u/.local/share/Tavelle/assets/image/c.png",
       "categoryDesc": "", "noteCount": 1, "bgColor": 4283215696, "isDefault": 0, "isLock": 0, "time": 5}
tables = {"version": 2, "platform": "linux", "tables": [{"name": "note", "data": [note]}, {"name": "category", "data": [cat]}]}
put("restore_json", "full.json", json.dumps(tables, ensure_ascii=False, separators=(",", ":")))
put("restore_json", "null_tables.json", '{"version":2,"tables":[{"name":"note","data":null},{"name":"category","data":[]}]}')
# Just within and just past the nesting the reader takes, escapes inside strings.
put("restore_json", "depth.json", '{"tables":[{"name":"x","data":[{"a":[[1]]}]}],"e":"\\"[[[[[[[[[\\\\"}')
put("restore_json", "too_deep.json", '{"tables":[{"name":"x","data":[{"a":[[[[1]]]]}]}]}')

# Zip archives: a backup, and the hostile names the unzip must refuse.
def zipped(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return buf.getvalue()


put("zip_archive", "backup.zip", zipped([("backup/", ""), ("backup/data.json", json.dumps(tables)), ("backup/files/image/a.png", b"\x89PNG x")]))
put("zip_archive", "slip.zip", zipped([("backup/data.json", "{}"), ("../../evil", "x")]))
put("zip_archive", "absolute.zip", zipped([("/etc/evil", "x"), ("a\\..\\..\\b", "y")]))
put("zip_archive", "stored.zip", zipped([("a/b/c.txt", "x" * 100)]))

# PROPFIND answers: the samples the client tests use.
samples = open(os.path.join(HERE, "..", "tests", "cloud", "webdav_samples.h"), encoding="utf-8").read()
for name, xml in re.findall(r'const char \*const (k\w+) = R"\((.*?)\)";', samples, re.S):
    put("multistatus", name[1:], xml)
put("multistatus", "date", "Tue, 05 Mar 2024 21:07:00 GMT")

# Service answers.
put("service_response", "user.json", json.dumps({"status": 200, "data": {"avatarUrl": "https://a/x.png", "userId": 42,
    "unionId": "u1", "registerTime": 1700000000000, "nickname": "小明", "wxOpenId": "o1"}}, ensure_ascii=False))
put("service_response", "webdav.json", json.dumps({"status": 200, "data": {"url": "https://dav.example/dav/",
    "account": "alice", "password": "AAAAAAAA"}}))
put("service_response", "unauthorised.json", '{"status": 401, "data": null, "msg": "sign"}')

# Note texts for the preview.
put("markdown_preview", "note.md", "# 标题\n\n今天 :smile: **雨**\n\n- [x] 买菜\n- [ ] 写日记\n\n"
    "| a | b |\n|:-|-:|\n| 1 | 2 |\n\n![](assets:///image/a.png)\n\n```\n:smile: ![](x)\n```\n> 引用 ~~删~~ <b>html</b>\n")
put("markdown_preview", "links.md", "[a](http://x) <https://y> `code :tada:` ![alt](/tmp/p.png) 1. one\n2. two\n")
