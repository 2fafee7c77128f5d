"""The store's bikes 1 to 3 (templates/bikes/Bike1.json ...), made from Bike0.json: the same
parts and wiring, with their own top speed, pull, weight, grip and colours. Run the tool again
after Bike0 changes."""
import os

from .bike_catalogue import BIKES
from .json_writer import content_file, read_content_file

FOLDER = os.path.join("templates", "bikes")


def rename(v, old, new):
    """v with the name old, and paths that start with it, changed to new."""
    if isinstance(v, str):
        return new if v == old else (new + v[len(old) :] if v.startswith(old + "/") else v)
    if isinstance(v, list):
        return [rename(x, old, new) for x in v]
    if isinstance(v, dict):
        return {k: rename(x, old, new) for k, x in v.items()}
    return v


def recolour(v, old, new):
    """v with every colour whose red, green and blue are old given those of new."""
    if isinstance(v, list):
        if (
            len(v) in (3, 4)
            and all(isinstance(x, (int, float)) for x in v)
            and all(abs(a - b) < 1e-6 for a, b in zip(v[:3], old))
        ):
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


def variant(base, index):
    """The template of the store's bike index, from Bike0's template base."""
    reference, bike = BIKES[0], BIKES[index]
    name = "Bike%d" % index
    t = rename(base, "Bike0", name)
    t = recolour(t, reference.body, bike.body)
    t = recolour(t, reference.suit, bike.suit)
    t["name"] = name
    for c in t["components"]:
        if c["type"] == "Rigidbody":
            c["mass"] = r2(c["mass"] * bike.mass)
        if c["type"] == "bikeController":
            c["MaxMoveVel"] = r2(c["MaxMoveVel"] * bike.top_speed)
            c["ForwardSpeed"] = r2(c["ForwardSpeed"] * bike.pull)
    for o in walk(t):
        for c in o.get("components", []):
            if c["type"] == "WheelCollider" and "forwardFriction" in c:
                friction = c["forwardFriction"]
                friction["stiffness"] = r2(friction.get("stiffness", 1) * bike.grip)
    header = [
        'Bike %d of the store, "%s":' % (index, bike.name),
        bike.about + ".",
        "Made from Bike0: the same parts and wiring, with top speed x%s, pull x%s, mass x%s and "
        "tyre grip x%s." % (bike.top_speed, bike.pull, bike.mass, bike.grip),
        "Generated: edit Bike0.json or tools/content/bike_catalogue.py and run "
        "`python3 -m tools.content`.",
    ]
    return content_file(header, t)


def files(content_dir):
    """{path under content/: text} of bikes 1 to 3."""
    base = read_content_file(os.path.join(content_dir, FOLDER, "Bike0.json"))
    return {
        os.path.join(FOLDER, "Bike%d.json" % i): variant(base, i) for i in range(1, len(BIKES))
    }
