"""The 3D pieces behind the menus: the camera, the light and the rolling hills every menu shares,
solid shapes, and bikes shown standing still."""
from . import style


def solid(name, position, mesh_filter, color, glossiness):
    """An object drawn with a mesh of the given shape and a plain coloured material."""
    renderer = {
        "type": "MeshRenderer",
        "material": {"shader": "Standard", "color": color, "floats": {"_Glossiness": glossiness}},
    }
    return {"name": name, "position": list(position), "components": [mesh_filter, renderer]}


def terrain_strip(name, outline, z, color, depth=6):
    """A band of land along x whose top follows outline ([x, y] points), depth deep, at z."""
    mesh = {
        "type": "MeshFilter",
        "shape": "TerrainStrip",
        "outline": outline,
        "depth": depth,
        "frontZ": -depth / 2,
        "bottom": -12,
    }
    return solid(name, (0, 0, z), mesh, color, style.MATT)


def backdrop(camera_pos=(0, 2.4, -14), camera_rot=(-2, 0, 0), extra_cam=None, fov=50):
    """The camera (with extra_cam as a second component), the sun and four bands of hills,
    ground and track."""
    cam = {
        "name": "Main Camera",
        "tag": "MainCamera",
        "position": list(camera_pos),
        "rotation": list(camera_rot),
        "components": [
            {"type": "Camera", "fieldOfView": fov, "farClipPlane": 500, "clearFlags": 1}
        ],
    }
    if extra_cam:
        cam["components"].append(extra_cam)
    # G and H save screenshots of the menus too.
    cam["components"].append({"type": "takeScreenShot"})
    far = [[-140, -2], [-110, 9], [-80, 4], [-50, 14], [-20, 6], [10, 16], [40, 7], [70, 13],
           [100, 5], [140, 11]]
    mid = [[-90, -2], [-60, 3.5], [-35, 1.2], [-12, 4.2], [8, 1.6], [30, 4.8], [52, 1.4], [80, 3.6]]
    track = [[-60, -0.3], [-20, -0.1], [0, -0.25], [20, -0.1], [60, -0.3]]
    near = [[-60, -0.6], [-30, -0.2], [-10, -0.5], [0, -0.45], [10, -0.5], [30, -0.2], [60, -0.6]]
    sun = {
        "name": "Directional Light",
        "rotation": [42, -35, 0],
        "components": [{"type": "Light", "intensity": 1.15, "shadows": True}],
    }
    environment = {"name": "Environment", "components": [{"type": "RenderEnvironment"}]}
    return [
        cam,
        sun,
        environment,
        terrain_strip("FarHills", far, 120, style.FAR_HILLS, depth=20),
        terrain_strip("Hills", mid, 40, style.HILLS, depth=16),
        terrain_strip("Ground", near, 4, style.GROUND, depth=14),
        terrain_strip("Track", track, -2.2, style.TRACK, depth=2.4),
    ] + ambient()


def box(size):
    return {"type": "MeshFilter", "shape": "Box", "size": list(size)}


def windmill(name, position):
    """A tower standing on position whose sails turn steadily about the view axis."""
    sails = [solid("Sail%d" % n, (0, 0, 0), box((0.5, 6.4, 0.12)), style.WINDMILL_SAILS, style.MATT)
             for n in range(2)]
    sails[1]["rotation"] = [0, 0, 90]
    hub = {"name": "Sails", "position": [0, 3.0, -0.7],
           "components": [{"type": "ObjectRotate", "speedVector": [0, 0, -35]}],
           "children": sails}
    x, y, z = position
    tower = solid(name, (x, y + 3.2, z), box((1.2, 6.4, 1.2)), style.WINDMILL_TOWER, style.MATT)
    tower["children"] = [hub]
    return tower


def cloud(name, position, sway, period):
    """A flat puff high over the hills that drifts to and fro along x (it stays in view however
    long the menu is open), in one of the cloud colours picked at random; unlit, so it reads as a flat puff."""
    body = solid(name, position, {"type": "MeshFilter", "shape": "Sphere",
                                  "size": [1, 1, 1]}, style.CLOUDS[0], style.MATT)
    body["scale"] = [15, 5, 2]
    body["components"][1]["material"] = {"shader": "Unlit", "color": style.CLOUDS[0]}
    body["components"] += [
        {"type": "MaterialRandomChanger", "materials": [
            {"shader": "Unlit", "color": c} for c in style.CLOUDS]},
        {"type": "TrignometricMovement", "CheckForSin_X_Move": True,
         "MovementDistance": [sway, 0, 0], "MovementFrequency": [round(6.2832 / period, 4), 0, 0]}]
    return body


def ambient():
    """What moves behind a menu: a windmill on the hills and clouds drifting over them."""
    return [
        windmill("Windmill", (-30, 1.5, 44)),
        cloud("Cloud1", (-30, 41, 90), 5, 70),
        cloud("Cloud2", (4, 45, 100), 7, 95),
        cloud("Cloud3", (34, 40, 85), 4, 60),
    ]


def display_bike(template, name, position, rotation):
    """A copy of a bike template that stands still: no physics, no rider input."""
    return {
        "template": template,
        "name": name,
        "position": list(position),
        "rotation": list(rotation),
        "overrides": {
            "": {
                "Rigidbody": {"isKinematic": True, "useGravity": False},
                "bikeController": {"enabled": False},
            }
        },
    }
