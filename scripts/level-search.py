#!/usr/bin/env python3
"""Pick a layout for each designed level whose measured win share lies on a target curve.

    scripts/level-search.py BIN ASSETS_COPY OUT_DIR 11,12,...      (RUNS=40 TOL=0.02 by default)

For each level it dumps freshly generated layouts (--dump-level) of a source level chosen to match the
target, checks them (--check-level), places each as the designed file in ASSETS_COPY/levels and plays it
with --difficulty-report (seed 11, and seed 12 to confirm a close one). A layout that the idle pilot wins
even once is refused. The closest layout is written to OUT_DIR. Four levels are searched side by side.
"""
import json, os, subprocess, sys, threading
from concurrent.futures import ThreadPoolExecutor

BIN = sys.argv[1]
ASSETS = sys.argv[2]
OUT = sys.argv[3]
LEVELS = [int(a) for a in sys.argv[4].split(',')]
RUNS = int(os.environ.get('RUNS', '40'))
TOL = float(os.environ.get('TOL', '0.02'))
ENV = dict(os.environ, VORLIX_ASSETS_DIR=ASSETS)
lock = threading.Lock()

def target(x):
    t = {1: 1.0, 2: 1.0, 3: 0.92, 4: 0.88, 5: 0.84, 6: 0.80, 7: 0.77, 8: 0.74, 9: 0.71, 10: 0.68}
    if x in t: return t[x]
    return 0.62 + (0.42 - 0.62) * (x - 11) / 19.0

def log(*a):
    with lock:
        print(*a, flush=True)

def dump(src, level):
    line = subprocess.run([BIN, '--dump-level', str(src)], capture_output=True, text=True, env=ENV, check=True).stdout
    d = json.loads(line)
    obs = []
    for o in d['m_obstacles']:
        obs.append({'pi': o['pi'], 'bh': o['bh'], 'p': {'x': 0, 'y': 0, 'z': round(o['p']['z'], 3)},
                    'r': {'x': 0, 'y': 0, 'z': round(o['r']['z'], 1)}, 'di': 0 if o['di'] >= 0 else -1})
    rows = ',\n'.join('    ' + json.dumps(o, separators=(', ', ': ')) for o in obs)
    return '{\n  "ID": %d,\n  "PipeLength": %d,\n  "m_obstacles": [\n%s\n  ]\n}\n' % (level - 1, d['PipeLength'], rows)

def place(level, text):
    path = os.path.join(ASSETS, 'levels', 'level%02d.json' % level)
    tmp = path + '.tmp'
    with open(tmp, 'w') as f: f.write(text)
    os.replace(tmp, path)
    return path

def measure(level, seed):
    out = subprocess.run(['taskset', '-c', '0-12', BIN, '--difficulty-report', str(level), '--runs', str(RUNS),
                          '--jobs', '1', '--seed', str(seed)], capture_output=True, text=True, env=ENV).stdout
    for line in out.splitlines():
        f = line.split()
        if f and f[0] == str(level):
            return float(f[2]), float(f[-1]), line
    raise RuntimeError(out)

def search(level):
    T = target(level)
    best = None
    src = level - 1 + max(0, (level - 10) * 2 + 4)
    existing = os.path.join(OUT, 'level%02d.json' % level)
    tries = []
    if os.path.exists(existing): tries.append(open(existing).read())
    for attempt in range(14):
        if tries:
            text = tries.pop()
            origin = 'kept'
        else:
            text = dump(src, level)
            origin = 'gen%d' % src
        path = place(level, text)
        chk = subprocess.run([BIN, '--check-level', path], capture_output=True, text=True, env=ENV)
        if chk.returncode != 0:
            log(level, origin, 'check failed', chk.stdout.strip()[:120]); continue
        idle, sk, _ = measure(level, 11)
        if idle == 0 and abs(sk - T) <= TOL:
            idle2, sk2, _ = measure(level, 12)
            sk = (sk + sk2) / 2; idle = max(idle, idle2)
        log(level, origin, 'idle %.2f skilled %.3f target %.2f' % (idle, sk, T))
        if idle == 0 and (best is None or abs(sk - T) < abs(best[0] - T)):
            best = (sk, text, origin)
        if best and abs(best[0] - T) <= TOL and best[2] == origin: break
        if idle > 0: src += 2
        elif sk > T: src += max(2, round((sk - T) * 120))
        else: src = max(3, src - max(2, round((T - sk) * 120)))
    if best:
        with open(os.path.join(OUT, 'level%02d.json' % level), 'w') as f: f.write(best[1])
        place(level, best[1])
        log('DONE', level, 'skilled %.3f target %.2f from %s' % (best[0], T, best[2]))
    else:
        log('FAILED', level)

with ThreadPoolExecutor(4) as pool:
    list(pool.map(search, LEVELS))
