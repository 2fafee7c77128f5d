#!/usr/bin/env python3
"""Writes the store's bikes 1 to 3 (content/templates/bikes/Bike1.json ...) from Bike0.json:
the same parts and wiring, with their own top speed, pull, weight, grip and colours. Bike0 is the
reference the riding code is tuned on; run this again after Bike0 changes:
    python3 menus/tools/bike_variants.py
"""
import json
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BIKES = os.path.join(ROOT, "content", "templates", "bikes")

BODY_RED = [0.86, 0.16, 0.1]    # Bike0's frame, tank and mudguard
SUIT_BLUE = [0.15, 0.3, 0.7]     # Bike0's rider

VARIANTS = [
    # name, top speed x, pull x, mass x, grip x, body colour, suit colour, what it is
    ("Scout", 1.125, 1.08, 0.97, 1.05, [0.12, 0.45, 0.88], [0.95, 0.5, 0.1],
     "a blue all-rounder, a little quicker and grippier than the Rookie"),
    ("Enduro", 1.25, 1.16, 0.94, 1.10, [0.2, 0.66, 0.26], [0.2, 0.22, 0.26],
     "a green long-travel bike: faster, lighter and surer on climbs"),
    ("Pro Factory", 1.375, 1.25, 0.91, 1.15, [0.96, 0.74, 0.1], [0.1, 0.1, 0.12],
     "the gold works bike: the highest top speed, the strongest pull, the lightest frame"),
]


def load(path):
    with open(path) as f:
        src = f.read()
    return json.loads("\n".join(l for l in src.splitlines() if not l.lstrip().startswith("//")))


def rename(v, old, new):
    if isinstance(v, str):
        return new if v == old else (new + v[len(old):] if v.startswith(old + "/") else v)
    if isinstance(v, list):
        return [rename(x, old, new) for x in v]
    if isinstance(v, dict):
        return {k: rename(x, old, new) for k, x in v.items()}
    return v


def recolour(v, old, new):
    if isinstance(v, list):
        if len(v) in (3, 4) and all(isinstance(x, (int, float)) for x in v) and \
                all(abs(a - b) < 1e-6 for a, b in zip(v[:3], old)):
            return list(new) + v[3:]
        return [recolour(x, old, new) for x in v]
    if isinstance(v, dict):
        return {k: recolour(x, old, new) for k, x in v.items()}
    return v


def walk(o):
    yield o
    for c in o.get("children", []):
        yield from walk(c)


def r2(x):
    return round(x, 2)


def make(base, i, variant):
    name, speed, pull, mass, grip, body, suit, what = variant
    bike = rename(base, "Bike0", "Bike%d" % i)
    bike = recolour(bike, BODY_RED, body)
    bike = recolour(bike, SUIT_BLUE, suit)
    bike["name"] = "Bike%d" % i
    for c in bike["components"]:
        if c["type"] == "Rigidbody":
            c["mass"] = r2(c["mass"] * mass)
        if c["type"] == "bikeController":
            c["MaxMoveVel"] = r2(c["MaxMoveVel"] * speed)
            c["ForwardSpeed"] = r2(c["ForwardSpeed"] * pull)
    for o in walk(bike):
        for c in o.get("components", []):
            if c["type"] == "WheelCollider" and "forwardFriction" in c:
                c["forwardFriction"]["stiffness"] = r2(c["forwardFriction"].get("stiffness", 1) * grip)
    header = ("// Bike %d of the store, \"%s\":\n// %s.\n"
              "// Made from Bike0 by menus/tools/bike_variants.py: the same parts and wiring, with top\n"
              "// speed x%s, pull x%s, mass x%s and tyre grip x%s.\n"
              % (i, name, what, speed, pull, mass, grip))
    return header + dump(bike) + "\n"


def dump(obj, indent=0):
    pad = "  " * indent
    flat = json.dumps(obj)
    if len(flat) + len(pad) <= 100 or not isinstance(obj, (dict, list)):
        return flat
    inner = "  " * (indent + 1)
    if isinstance(obj, list):
        return "[\n" + ",\n".join(inner + dump(v, indent + 1) for v in obj) + "\n" + pad + "]"
    return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + dump(v, indent + 1)
                              for k, v in obj.items()) + "\n" + pad + "}"


def main():
    base = load(os.path.join(BIKES, "Bike0.json"))
    for i, v in enumerate(VARIANTS, start=1):
        with open(os.path.join(BIKES, "Bike%d.json" % i), "w") as f:
            f.write(make(base, i, v))


if __name__ == "__main__":
    main()
