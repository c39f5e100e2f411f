#!/usr/bin/env python3
"""Writes to the service as fast as it answers and records every write it acknowledged, so a fault
run can check afterwards that none of them was lost. Clients retry: a refused or cut-off request is
counted and tried again after a short pause.

acked_writes.py URL SECONDS THREADS OUT TOKENS
OUT gets one line per acknowledged write: "<unix ms> account <id>" or "<unix ms> submission <id>",
and a last line "failures <n>"."""
import http.client
import json
import random
import sys
import threading
import time
import urllib.parse

url, seconds, threads, out, tokens = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
parts = urllib.parse.urlsplit(url)
stop_at = time.time() + seconds
lock = threading.Lock()
acked = []
failures = [0]


def worker(n):
    conn = None
    rnd = random.Random(n)
    while time.time() < stop_at:
        try:
            if conn is None:
                conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=5)
            if rnd.random() < 0.5:
                conn.request("POST", "/v1/accounts", body="{}", headers={"Content-Type": "application/json"})
                r = conn.getresponse()
                body = r.read()
                if r.status == 201:
                    with lock:
                        acked.append((int(time.time() * 1000), "account", json.loads(body)["id"]))
                    continue
            else:
                i = rnd.randrange(tokens)
                path = "/v1/submissions?account=bench-%d&score=%d&size=1&level=1&version=bench" % (i, rnd.randrange(1000))
                conn.request("POST", path, body=b"\0" * 64,
                             headers={"Authorization": "Bearer bench-token-%d" % i,
                                      "Content-Type": "application/octet-stream"})
                r = conn.getresponse()
                body = r.read()
                if r.status == 202:
                    with lock:
                        acked.append((int(time.time() * 1000), "submission", str(json.loads(body)["id"])))
                    continue
            with lock:
                failures[0] += 1
        except (OSError, http.client.HTTPException, ValueError):
            with lock:
                failures[0] += 1
            conn = None
        time.sleep(0.05)


ts = [threading.Thread(target=worker, args=(n,)) for n in range(threads)]
for t in ts:
    t.start()
for t in ts:
    t.join()
with open(out, "w") as f:
    for when, kind, ident in acked:
        f.write("%d %s %s\n" % (when, kind, ident))
    f.write("failures %d\n" % failures[0])
