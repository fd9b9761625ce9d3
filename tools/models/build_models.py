"""Builds every 3D model of the game and writes them as binary glTF under assets/Models.

Run headless from the repository root:

    blender -b --factory-startup --python tools/models/build_models.py

Everything here is written in the game's frame: x right, y up, z forward (the direction a
vehicle drives and a character faces), metres. The helpers convert to Blender's z-up frame
so that the glTF exporter's y-up conversion and the engine's mirror of glTF's right-handed
frame bring each part back where it is written here.

Colours are vertex colours: every model draws with a white material, except parts named
"Paint*", whose white is tinted by the prefab (a car's body colour).
"""

import math
import os
import sys

import bmesh
import bpy

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Models")

# How far below a vehicle collider's top a rider's feet rest: the climb stops once the
# feet are within 0.1 of the top, overshooting by up to one step of the climb (2.5 cm),
# and a planted foot dips a little below the character's origin.
RIDE_GAP = 0.09


def hexcol(h):
    """An sRGB hex colour as the linear RGBA that float colour attributes (and glTF) hold."""
    h = h.lstrip("#")

    def linear(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    return tuple(linear(int(h[i : i + 2], 16) / 255.0) for i in (0, 2, 4)) + (1.0,)


def to_blender(p):
    x, y, z = p
    return (-x, -z, y)


class Part:
    """One node of a model: triangles in the node's own frame, with a pivot in its
    parent's frame."""

    def __init__(self, name, pivot=(0, 0, 0), material=None, textured=False):
        self.name = name
        self.pivot = pivot
        self.material = details_material() if textured else material
        self.bm = bmesh.new()
        # A textured part draws with the details texture; corners keep (0, 0), its white
        # square, unless a face is mapped to a picture, so plain faces keep their colours.
        self.uv = self.bm.loops.layers.uv.new("UVMap") if textured else None
        # Colours per vertex, not per face corner: every part has vertices of its own,
        # and Blender 3.4's glTF exporter reads corner colours by vertex index.
        self.col = self.bm.verts.layers.float_color.new("Col")
        self.children = []

    def _paint(self, verts, color):
        c = hexcol(color) if isinstance(color, str) else color
        for v in verts:
            v[self.col] = c

    def _map(self, faces, region, facing=None):
        """Lays the picture `region` (a DETAILS rectangle) on every face of a box, or only
        on those facing the game axis `facing`; seen from outside, up is +y (+z on the top
        and bottom faces)."""
        if self.uv is None:
            return
        u0, v0, u1, v1 = region
        for f in faces:
            f.normal_update()
            n = f.normal  # Blender frame: game x is -x, game z is -y, game y is z
            g = (-n[0], n[2], -n[1])
            if facing is not None and sum(a * b for a, b in zip(g, facing)) < 0.9:
                continue
            axis = max(range(3), key=lambda i: abs(g[i]))
            pts = [(-l.vert.co[0], l.vert.co[2], -l.vert.co[1]) for l in f.loops]
            # The face's own right and up in the game frame.
            if axis == 1:
                hor, ver = (0, 2)
            else:
                hor, ver = ((2, 1) if axis == 0 else (0, 1))
            lo_h = min(p[hor] for p in pts)
            hi_h = max(p[hor] for p in pts)
            lo_v = min(p[ver] for p in pts)
            hi_v = max(p[ver] for p in pts)
            for l, p in zip(f.loops, pts):
                a = (p[hor] - lo_h) / (hi_h - lo_h or 1)
                b = (p[ver] - lo_v) / (hi_v - lo_v or 1)
                l[self.uv].uv = (u0 + (u1 - u0) * a, v0 + (v1 - v0) * b)

    def box(self, lo, hi, color, region=None, facing=None):
        """An axis-aligned box between two corners (game frame, node-relative), optionally
        with a picture of the details texture on its faces."""
        lo_b = to_blender(lo)
        hi_b = to_blender(hi)
        mn = [min(a, b) for a, b in zip(lo_b, hi_b)]
        mx = [max(a, b) for a, b in zip(lo_b, hi_b)]
        res = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = res["verts"]
        for v in verts:
            v.co = [
                mn[i] + (mx[i] - mn[i]) * (v.co[i] + 0.5) for i in range(3)
            ]
        self._paint(verts, color)
        if region:
            faces = {f for v in verts for f in v.link_faces}
            self._map(sorted(faces, key=lambda f: f.index), region, facing)
        return self

    def cyl(self, centre, radius, length, axis, color, segments=10, radius2=None):
        """A cylinder (or cone with radius2) along a game axis "x", "y" or "z"."""
        r2 = radius if radius2 is None else radius2
        res = bmesh.ops.create_cone(
            self.bm,
            cap_ends=True,
            segments=segments,
            radius1=radius,
            radius2=r2,
            depth=length,
        )
        verts = res["verts"]
        # Blender's cone runs along its z; turn it onto the asked game axis.
        rot = {
            "y": ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
            "x": ((0, 0, 1), (0, 1, 0), (-1, 0, 0)),
            "z": ((1, 0, 0), (0, 0, -1), (0, 1, 0)),
        }[axis]
        c = to_blender(centre)
        for v in verts:
            x, y, z = v.co
            v.co = (
                rot[0][0] * x + rot[0][1] * y + rot[0][2] * z + c[0],
                rot[1][0] * x + rot[1][1] * y + rot[1][2] * z + c[1],
                rot[2][0] * x + rot[2][1] * y + rot[2][2] * z + c[2],
            )
        self._paint(verts, color)
        return self

    def ball(self, centre, radius, color, scale=(1, 1, 1), subdiv=1):
        res = bmesh.ops.create_icosphere(self.bm, subdivisions=subdiv, radius=radius)
        verts = res["verts"]
        c = to_blender(centre)
        s = to_blender(scale)
        s = tuple(abs(a) for a in s)
        for v in verts:
            v.co = (v.co[0] * s[0] + c[0], v.co[1] * s[1] + c[1], v.co[2] * s[2] + c[2])
        self._paint(verts, color)
        return self

    def wedge(self, lo, hi, color, slope="front", region=None):
        """A box whose top edge at one end ("front": +z end) is lowered to the bottom,
        for windscreens and noses."""
        self.box(lo, hi, color, region)
        # The last eight vertices belong to the box just made.
        verts = list(self.bm.verts)[-8:]
        top_b = to_blender(hi)[2]
        bottom = to_blender(lo)[2]
        end_b = to_blender((0, 0, hi[2] if slope == "front" else lo[2]))[1]
        for v in verts:
            if abs(v.co[2] - max(top_b, bottom)) < 1e-6 and abs(v.co[1] - end_b) < 1e-6:
                v.co[2] = min(top_b, bottom) + (max(top_b, bottom) - min(top_b, bottom)) * 0.35
        return self

    def decal(self, lo, hi, z, region):
        """A picture of the details texture on a quad facing +z at depth z, between the
        (x, y) corners lo and hi, in its own colours."""
        corners = [(lo[0], lo[1]), (hi[0], lo[1]), (hi[0], hi[1]), (lo[0], hi[1])]
        verts = [self.bm.verts.new(to_blender((x, y, z))) for x, y in corners]
        face = self.bm.faces.new(verts)
        face.normal_update()
        if face.normal[1] > 0:  # game +z is Blender -y
            face.normal_flip()
        self._paint(verts, WHITE)
        self._map([face], region)
        return self

    def flat(self, points, y, color):
        """A flat polygon facing up at height y through game-frame (x, z) points."""
        verts = [self.bm.verts.new(to_blender((x, y, z))) for x, z in points]
        face = self.bm.faces.new(verts)
        face.normal_update()
        if face.normal[2] < 0:
            face.normal_flip()
        self._paint(verts, color)
        return self

    def child(self, part):
        self.children.append(part)
        return part


# The details texture: small pictures that read better than flat colours (glass with a
# sky reflection, lamps, faces), in regions of one 64 x 64 image (u0, v0, u1, v1; v up).
# Its bottom-left square is white, so untouched corners (0, 0) keep their vertex colour.
DETAILS_SIZE = 64
DETAILS = {
    "glass": (0.0, 0.5, 0.5, 1.0),
    "headlight": (0.5, 0.75, 0.75, 1.0),
    "taillight": (0.75, 0.75, 1.0, 1.0),
    "face": (0.5, 0.0, 1.0, 0.5),
    "masked": (0.5, 0.5, 1.0, 0.75),
}


def details_pixels():
    """RGBA bytes, bottom row first, drawn with plain arithmetic so every run is the same."""
    n = DETAILS_SIZE
    px = [[(255, 255, 255)] * n for _ in range(n)]

    def rgb(h):
        h = h.lstrip("#")
        return tuple(int(h[i : i + 2], 16) for i in (0, 2, 4))

    def mix(a, b, t):
        return tuple(round(x + (y - x) * t) for x, y in zip(a, b))

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[y][x] = colour

    # Glass (0..31, 32..63): darker low, sky-tinted high, one bright diagonal streak.
    low, high = rgb("#1B2836"), rgb("#4F6E8E")
    for y in range(32, 64):
        for x in range(0, 32):
            c = mix(low, high, (y - 32) / 31)
            d = (x - (y - 32)) % 32
            if 6 <= d <= 9 or d == 12:
                c = mix(c, (230, 240, 255), 0.55)
            px[y][x] = c
    fill(0, 32, 32, 34, rgb("#11161C"))  # a dark rubber seal at the bottom edge
    # Headlight (32..47, 48..63): a bright lens in a chrome ring.
    # Taillight (48..63, 48..63): red with a brighter inner lamp.
    for y in range(48, 64):
        for x in range(32, 64):
            cx = 39.5 if x < 48 else 55.5
            r = math.hypot(x - cx, y - 55.5)
            if x < 48:
                c = rgb("#FFFBE8") if r < 4.2 else rgb("#F4E7A6") if r < 6.2 else rgb("#9AA0A8")
            else:
                c = rgb("#FF8A70") if r < 3.2 else rgb("#D0241C") if r < 6.5 else rgb("#7A1410")
            px[y][x] = c
    # Faces (32..63, 0..31): skin, eyes with a white glint, brows, cheeks and a smile.
    skin = rgb("#F2C9A0")
    fill(32, 0, 64, 32, skin)
    for ex in (39, 52):
        fill(ex, 16, ex + 5, 22, (250, 250, 250))
        fill(ex + 1, 16, ex + 4, 21, rgb("#2B1D14"))
        fill(ex + 2, 19, ex + 3, 20, (255, 255, 255))
        fill(ex - 1, 24, ex + 6, 26, rgb("#5A3A22"))
        fill(ex, 11, ex + 5, 13, rgb("#EDA48A"))
    fill(43, 7, 53, 8, rgb("#8A3B2E"))
    fill(42, 8, 44, 9, rgb("#8A3B2E"))
    fill(52, 8, 54, 9, rgb("#8A3B2E"))
    # A robber's face (32..63, 32..47): the black mask band with its eye holes, a frown.
    fill(32, 32, 64, 48, skin)
    fill(32, 39, 64, 44, rgb("#111111"))
    for ex in (39, 52):
        fill(ex, 40, ex + 5, 43, (250, 250, 250))
        fill(ex + 1, 40, ex + 4, 43, rgb("#2B1D14"))
    fill(43, 34, 53, 35, rgb("#6B2E24"))
    fill(42, 33, 44, 34, rgb("#6B2E24"))
    fill(52, 33, 54, 34, rgb("#6B2E24"))
    fill(0, 0, 16, 16, (255, 255, 255))
    return [c for row in px for p in row for c in p + (255,)]


def details_material():
    mat = bpy.data.materials.get("Details")
    if mat is not None:
        return mat
    image = bpy.data.images.new("Details", DETAILS_SIZE, DETAILS_SIZE, alpha=False)
    image.pixels = [c / 255.0 for c in details_pixels()]
    image.file_format = "PNG"
    mat = bpy.data.materials.new("Details")
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes.get("Principled BSDF")
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.interpolation = "Linear"
    mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def new_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def paint_material():
    mat = bpy.data.materials.get("Paint")
    if mat is None:
        mat = bpy.data.materials.new("Paint")
        mat.diffuse_color = (1, 1, 1, 1)
    return mat


def realise(part, parent=None, meshes=None):
    """Turns a Part tree into Blender objects; parts with the same `share` key reuse one
    mesh (wheels, limbs), which glTF keeps as one mesh named by several nodes."""
    if meshes is None:
        meshes = {}
    key = getattr(part, "share", None)
    data = None
    if len(part.bm.verts):
        if key and key in meshes:
            data = meshes[key]
        else:
            data = bpy.data.meshes.new(key or part.name)
            part.bm.to_mesh(data)
            for poly in data.polygons:
                poly.use_smooth = False
            if part.material:
                data.materials.append(part.material)
            if key:
                meshes[key] = data
    part.bm.free()
    obj = bpy.data.objects.new(part.name, data)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = to_blender(part.pivot)
    if parent is not None:
        obj.parent = parent
    for c in part.children:
        realise(c, obj, meshes)
    return obj


def export(root_part, rel_path):
    realise(root_part)
    path = os.path.join(OUT, rel_path + ".glb")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_yup=True,
        export_apply=False,
        export_colors=True,
        export_normals=True,
        export_texcoords=True,
        export_materials="EXPORT",
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_animations=False,
    )
    print("wrote", os.path.relpath(path, ROOT))


# ---------------------------------------------------------------------------- vehicles

GLASS = "#26374A"
TYRE = "#1C1C20"
RIM = "#B8BEC6"
TRIM = "#3A3D44"
HEAD = "#FFF1B8"
TAIL = "#E0332B"
WHITE = "#FFFFFF"


def wheel(name, x, z, r, width, shared):
    w = Part(name, pivot=(x, r, z))
    w.share = shared
    w.cyl((0, 0, 0), r, width, "x", TYRE, segments=12)
    # A hub and one bright spoke so the turning can be seen.
    w.cyl((0, 0, 0), r * 0.55, width + 0.02, "x", RIM, segments=8)
    w.box((-width / 2 - 0.015, -r * 0.12, -r * 0.8), (width / 2 + 0.015, r * 0.12, r * 0.8), "#E8E8E8")
    return w


def lights(root, front, back, y, half_w, head_w=0.35, h=0.2):
    # One node for each pair: a draw call fewer per lamp, and still their own nodes.
    hl = root.child(Part("Headlights", textured=True))
    tl = root.child(Part("Taillights", textured=True))
    for sx in (-1, 1):
        hl.box((sx * half_w - head_w / 2, y, front - 0.02), (sx * half_w + head_w / 2, y + h, front + 0.03), WHITE, DETAILS["headlight"])
        tl.box((sx * half_w - head_w / 2, y, back - 0.03), (sx * half_w + head_w / 2, y + h, back + 0.02), WHITE, DETAILS["taillight"])


def wheels(root, xs, zs, r, width, kind):
    n = 1
    for z in zs:
        for side, x in (("L", -xs), ("R", xs)):
            root.child(wheel("Wheel" + side + str(n), x, z, r, width, kind + "Wheel"))
        n += 1


def car(name, taxi=False):
    roof = 2.0 - RIDE_GAP
    root = Part(name)
    paint = root.child(Part("Paint", material=paint_material()))
    paint.box((-1.2, 0.45, -2.45), (1.2, 1.15, 2.45), WHITE)  # lower body
    paint.box((-1.1, 1.15, -1.95), (1.1, roof, 1.15), WHITE)  # cabin, the roof a rider stands on
    body = root.child(Part("Body"))
    body.box((-1.22, 0.35, 2.35), (1.22, 0.62, 2.55), TRIM)  # bumpers
    body.box((-1.22, 0.35, -2.55), (1.22, 0.62, -2.35), TRIM)
    body.box((-1.21, 0.62, -2.3), (1.21, 0.7, 2.3), TRIM)  # side rubbing strip
    win = root.child(Part("Windows", textured=True))
    win.wedge((-1.0, 1.2, 1.15), (1.0, roof - 0.08, 1.45), WHITE, slope="front", region=DETAILS["glass"])  # windscreen
    win.box((-1.0, 1.25, -2.0), (1.0, roof - 0.12, -1.93), WHITE, region=DETAILS["glass"])  # rear window
    for sx in (-1, 1):
        win.box((sx * 1.1 - 0.02, 1.25, -1.75), (sx * 1.1 + 0.02, roof - 0.12, -0.45), WHITE, region=DETAILS["glass"])
        win.box((sx * 1.1 - 0.02, 1.25, -0.3), (sx * 1.1 + 0.02, roof - 0.12, 0.95), WHITE, region=DETAILS["glass"])
    lights(root, 2.45, -2.45, 0.8, 0.8)
    wheels(root, 1.1, (1.55, -1.55), 0.42, 0.32, "Car")
    if taxi:
        sign = root.child(Part("TaxiSign"))
        sign.box((-0.45, roof, 0.75), (0.45, roof + 0.28, 1.05), "#FFD21F")
        sign.box((-0.35, roof + 0.06, 0.74), (0.35, roof + 0.2, 1.06), "#20232A")
        checks = root.child(Part("Checks"))
        for i in range(10):
            z = -2.3 + i * 0.46
            for sx in (-1, 1):
                checks.box((sx * 1.2 - 0.015, 0.92 if i % 2 else 1.02, z), (sx * 1.2 + 0.015, 1.02 if i % 2 else 1.12, z + 0.46), "#20232A")
    return root


def van():
    roof = 2.8 - RIDE_GAP
    root = Part("Van")
    paint = root.child(Part("Paint", material=paint_material()))
    paint.box((-1.2, 0.45, -2.95), (1.2, roof, 2.1), WHITE)
    paint.wedge((-1.2, 0.45, 2.1), (1.2, 1.75, 2.95), WHITE, slope="front")
    body = root.child(Part("Body"))
    body.box((-1.22, 0.35, 2.85), (1.22, 0.65, 3.02), TRIM)
    body.box((-1.22, 0.35, -3.02), (1.22, 0.65, -2.85), TRIM)
    body.box((-1.21, 1.0, -2.9), (1.21, 1.25, 2.0), "#2F7ACF")  # a delivery stripe
    win = root.child(Part("Windows", textured=True))
    win.box((-1.05, 1.75, 2.08), (1.05, roof - 0.25, 2.14), WHITE, region=DETAILS["glass"])
    for sx in (-1, 1):
        win.box((sx * 1.2 - 0.02, 1.5, 1.1), (sx * 1.2 + 0.02, roof - 0.3, 2.0), WHITE, region=DETAILS["glass"])
    lights(root, 2.95, -2.95, 0.8, 0.82)
    wheels(root, 1.1, (2.0, -2.0), 0.45, 0.34, "Van")
    return root


def pickup():
    roof = 2.2 - RIDE_GAP
    root = Part("Pickup")
    paint = root.child(Part("Paint", material=paint_material()))
    paint.box((-1.2, 0.5, -2.75), (1.2, 1.2, 2.75), WHITE)
    paint.box((-1.1, 1.2, 0.0), (1.1, roof, 1.45), WHITE)  # cab
    body = root.child(Part("Body"))
    # The bed's canopy carries a rider at the cab's height.
    body.box((-1.15, 1.2, -2.7), (1.15, roof, -0.1), "#D8D2C2")
    body.box((-1.16, roof - 0.12, -2.72), (1.16, roof, -0.08), "#9C9482")
    body.box((-1.22, 0.4, 2.65), (1.22, 0.68, 2.82), TRIM)
    body.box((-1.22, 0.4, -2.82), (1.22, 0.68, -2.65), TRIM)
    win = root.child(Part("Windows", textured=True))
    win.wedge((-1.0, 1.25, 1.45), (1.0, roof - 0.08, 1.7), WHITE, slope="front", region=DETAILS["glass"])
    for sx in (-1, 1):
        win.box((sx * 1.1 - 0.02, 1.3, 0.15), (sx * 1.1 + 0.02, roof - 0.12, 1.3), WHITE, region=DETAILS["glass"])
    lights(root, 2.75, -2.75, 0.85, 0.8)
    wheels(root, 1.1, (1.75, -1.75), 0.48, 0.36, "Pickup")
    return root


def truck():
    roof = 2.6 - RIDE_GAP
    root = Part("Truck")
    paint = root.child(Part("Paint", material=paint_material()))
    paint.box((-1.2, 0.55, 2.15), (1.2, 2.3, 3.95), WHITE)  # cab
    body = root.child(Part("Body"))
    body.box((-1.22, 0.6, -3.95), (1.22, roof, 2.0), "#E3E6EA")  # cargo box
    body.box((-1.24, 0.95, -3.8), (1.24, 1.2, 1.85), "#C43C3C")  # stripe
    body.box((-1.23, roof - 0.08, -3.97), (1.23, roof, 2.02), "#B9BEC5")  # roof rim
    body.box((-1.0, 0.4, -3.9), (1.0, 0.6, 3.9), TRIM)  # chassis
    body.box((-1.22, 0.4, 3.9), (1.22, 0.7, 4.05), TRIM)
    win = root.child(Part("Windows", textured=True))
    win.box((-1.0, 1.55, 3.94), (1.0, 2.15, 3.99), WHITE, region=DETAILS["glass"])
    for sx in (-1, 1):
        win.box((sx * 1.2 - 0.02, 1.55, 2.4), (sx * 1.2 + 0.02, 2.15, 3.5), WHITE, region=DETAILS["glass"])
    lights(root, 3.95, -3.95, 0.75, 0.8)
    wheels(root, 1.1, (3.0, -1.0, -3.0), 0.5, 0.36, "Truck")
    return root


def bus():
    roof = 3.2 - RIDE_GAP
    root = Part("Bus")
    paint = root.child(Part("Paint", material=paint_material()))
    paint.box((-1.25, 0.45, -4.95), (1.25, roof, 4.95), WHITE)
    body = root.child(Part("Body"))
    body.box((-1.27, 0.45, -4.9), (1.27, 0.95, 4.9), "#F4F4F0")  # skirt
    body.box((-1.26, roof - 0.1, -4.97), (1.26, roof, 4.97), "#DADDE0")  # roof
    body.box((-1.27, 0.35, 4.9), (1.27, 0.7, 5.05), TRIM)
    body.box((-1.27, 0.35, -5.05), (1.27, 0.7, -4.9), TRIM)
    body.box((-0.5, roof - 0.02, 4.7), (0.5, roof + 0.0, 4.95), "#FF9B1F")  # route sign
    win = root.child(Part("Windows", textured=True))
    win.box((-1.1, 1.3, 4.94), (1.1, roof - 0.3, 5.0), WHITE, region=DETAILS["glass"])
    win.box((-1.1, 1.6, -5.0), (1.1, roof - 0.4, -4.94), WHITE, region=DETAILS["glass"])
    for sx in (-1, 1):
        for i in range(6):
            z = -4.4 + i * 1.45
            win.box((sx * 1.25 - 0.02, 1.55, z), (sx * 1.25 + 0.02, roof - 0.35, z + 1.2), WHITE, region=DETAILS["glass"])
    lights(root, 4.95, -4.95, 0.75, 0.85)
    wheels(root, 1.15, (3.3, -3.2), 0.52, 0.38, "Bus")
    return root


# ---------------------------------------------------------------------------- characters

SKIN = "#F2C9A0"


def character(name, shirt, sleeve, trousers, shoes, extra, face="face"):
    """Parts in the frames of the rig's joints: the body at the hips (0.85 above the feet),
    the head at the neck, arms at the shoulders and legs at the hips, each hanging down.
    One node per part; the prefab names them as meshes."""
    root = Part(name)
    torso = root.child(Part("Torso"))
    torso.box((-0.22, -0.06, -0.13), (0.22, 0.14, 0.13), trousers)  # pelvis
    torso.box((-0.26, 0.12, -0.15), (0.26, 0.56, 0.15), shirt)  # chest
    head = root.child(Part("Head", textured=True))
    head.box((-0.07, 0.0, -0.07), (0.07, 0.07, 0.07), SKIN)  # neck
    head.box((-0.17, 0.05, -0.16), (0.17, 0.39, 0.17), SKIN)
    # The face is a picture on the front: eyes, brows, cheeks and mouth.
    head.decal((-0.17, 0.05), (0.17, 0.39), 0.172, DETAILS[face])
    head.box((-0.03, 0.14, 0.165), (0.03, 0.2, 0.21), "#E8B48A")  # nose
    ua = root.child(Part("UpperArm"))
    ua.box((-0.075, -0.3, -0.075), (0.075, 0.04, 0.075), sleeve)
    la = root.child(Part("LowerArm"))
    la.box((-0.065, -0.52, -0.065), (0.065, -0.28, 0.065), sleeve if sleeve == shirt else SKIN)
    hand = root.child(Part("Hand"))
    hand.box((-0.07, -0.66, -0.07), (0.07, -0.51, 0.07), SKIN)
    ul = root.child(Part("UpperLeg"))
    ul.box((-0.095, -0.45, -0.1), (0.095, 0.02, 0.1), trousers)
    ll = root.child(Part("LowerLeg"))
    ll.box((-0.085, -0.76, -0.09), (0.085, -0.43, 0.09), trousers)
    foot = root.child(Part("Foot"))
    foot.box((-0.095, -0.85, -0.11), (0.095, -0.74, 0.17), shoes)
    extra(root, head)
    return root


def player_extras(root, head):
    # A police cap with a peak: the player's outline at a glance.
    head.box((-0.19, 0.36, -0.18), (0.19, 0.48, 0.19), "#1C3F94")
    head.box((-0.18, 0.33, 0.17), (0.18, 0.37, 0.33), "#111A33")
    head.box((-0.05, 0.39, 0.19), (0.05, 0.45, 0.2), "#F2C230")  # badge
    bubble = root.child(Part("Bubble"))
    bubble.ball((0, 0, 0), 0.5, WHITE, scale=(1.2, 0.9, 0.5))
    bubble.box((-0.07, -0.18, -0.27), (0.07, 0.3, 0.27), "#E03A2E")  # "!"
    bubble.box((-0.07, -0.36, -0.27), (0.07, -0.24, 0.27), "#E03A2E")
    bubble.cyl((0.25, -0.5, 0), 0.16, 0.3, "y", WHITE, segments=6, radius2=0.0)
    gun = root.child(Part("Gun"))
    gun.box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5), "#2E3138")
    gun.box((-0.3, -1.5, -0.4), (0.3, -0.4, 0.1), "#4A4E57")


def enemy_extras(root, head):
    # A beanie and a robber's mask; the loot sack on the back is the outline.
    head.box((-0.18, 0.3, -0.17), (0.18, 0.44, 0.18), "#2A2A2A")
    head.ball((0, 0.46, 0), 0.06, "#E8E8E8")
    # The robber's mask is drawn on the face (the "masked" picture), a band round the head.
    head.box((-0.18, 0.19, -0.17), (0.18, 0.29, 0.165), "#111111")
    torso = root.children[0]
    for i in range(4):
        y = 0.16 + i * 0.11
        torso.box((-0.265, y, -0.155), (0.265, y + 0.05, 0.155), "#F4F1EA")  # stripes
    bag = root.child(Part("LootBag"))
    bag.ball((0, 0, 0), 0.5, "#C9A45C", scale=(1, 1, 1))
    bag.cyl((0, 0.5, 0), 0.15, 0.2, "y", "#8E6F35", segments=8)
    bag.box((-0.5, -0.06, 0.45), (0.5, 0.06, 0.5), "#8E6F35")
    bag.box((-0.22, -0.2, 0.49), (-0.12, 0.25, 0.52), "#2E7D32")  # "$"
    bag.box((-0.22, 0.18, 0.49), (0.22, 0.26, 0.52), "#2E7D32")
    bag.box((-0.22, -0.05, 0.49), (0.22, 0.05, 0.52), "#2E7D32")
    bag.box((0.12, -0.22, 0.49), (0.22, 0.25, 0.52), "#2E7D32")
    bag.box((-0.22, -0.28, 0.49), (0.22, -0.2, 0.52), "#2E7D32")


# ---------------------------------------------------------------------------- props

STEEL = "#8D96A0"


def gantry():
    """A sign bridge over one lane; its origin is the jump marker (3 above the road)."""
    root = Part("Gantry")
    frame = root.child(Part("Frame"))
    for sx in (-1, 1):
        frame.box((sx * 1.95 - 0.1, -3.0, -0.1), (sx * 1.95 + 0.1, 1.85, 0.1), STEEL)
        frame.box((sx * 1.95 - 0.25, -3.0, -0.25), (sx * 1.95 + 0.25, -2.8, 0.25), "#6B737C")
    frame.box((-2.05, 1.5, -0.12), (2.05, 1.72, 0.12), STEEL)
    sign = root.child(Part("JumpSign"))
    # Green board, white arrow pointing to +x (mirror the node for the other side).
    sign.box((-1.5, 0.55, -0.06), (1.5, 1.5, 0.06), "#1E8E4E")
    sign.box((-1.45, 0.6, -0.07), (1.45, 1.45, -0.06), "#1E8E4E")
    sign.box((-0.9, 0.95, -0.09), (0.55, 1.1, -0.06), WHITE)
    for i in range(5):  # the arrow's head, a stair narrowing to its point
        h = 0.3 * (1 - i / 5)
        sign.box((0.5 + i * 0.1, 1.025 - h, -0.09), (0.6 + i * 0.1, 1.025 + h, -0.06), WHITE)
    sign.box((-1.5, 0.55, 0.06), (1.5, 0.6, 0.08), "#F2C230")
    return root


def seven_segment(part, digit, x0, y0, z, h, color):
    segs = {
        "a": ((0, 1), (1, 1)), "b": ((1, 0.5), (1, 1)), "c": ((1, 0), (1, 0.5)),
        "d": ((0, 0), (1, 0)), "e": ((0, 0), (0, 0.5)), "f": ((0, 0.5), (0, 1)),
        "g": ((0, 0.5), (1, 0.5)),
    }
    lit = {"1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
           "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcfgd", "0": "abcdef"}[digit]
    w = h * 0.55
    t = h * 0.14
    for s in lit:
        (ax, ay), (bx, by) = segs[s]
        lo = (x0 + min(ax, bx) * w - t / 2, y0 + min(ay, by) * h - t / 2, z)
        hi = (x0 + max(ax, bx) * w + t / 2, y0 + max(ay, by) * h + t / 2, z + 0.03)
        part.box(lo, hi, color)


def times_sign(part, x0, y0, z, h, color):
    # A small "x" of two crossed bars, drawn as a stair of squares (low-poly and cheap).
    n = 4
    s = h * 0.6 / n
    for i in range(n):
        for j in (i, n - 1 - i):
            part.box((x0 + j * s, y0 + i * s, z), (x0 + (j + 1) * s, y0 + (i + 1) * s, z + 0.03), color)


def win_steps():
    """Five platforms, "Step1" ... "Step5", each 2.4 x 2.4 with its multiplier standing at
    its far edge; the node origin is the platform's top centre."""
    root = Part("WinSteps")
    colours = ["#4CAF50", "#2196F3", "#9C27B0", "#FF9800", "#F44336"]
    for i in range(5):
        step = root.child(Part("Step%d" % (i + 1)))
        step.box((-1.2, -0.25, -1.2), (1.2, 0.0, 1.2), colours[i])
        step.box((-1.25, -0.3, -1.25), (1.25, -0.2, 1.25), WHITE)
        board = (-0.9, 0.05, 1.0), (0.9, 1.05, 1.12)
        step.box(board[0], board[1], "#20232A")
        times_sign(step, -0.7, 0.3, 0.98, 0.6, "#FFD21F")
        seven_segment(step, str(i + 1), -0.05, 0.22, 0.97, 0.66, "#FFD21F")
    return root


def goal_gate():
    """Posts 21.6 apart, 6 high, a banner at 5.8 and a chequered line on the road."""
    root = Part("GoalGate")
    posts = root.child(Part("Posts"))
    for sx in (-1, 1):
        posts.box((sx * 10.8 - 0.3, 0, -0.3), (sx * 10.8 + 0.3, 6.2, 0.3), "#E53935")
        posts.box((sx * 10.8 - 0.45, 0, -0.45), (sx * 10.8 + 0.45, 0.3, 0.45), WHITE)
    banner = root.child(Part("Banner"))
    banner.box((-10.5, 5.3, -0.15), (10.5, 6.3, 0.15), "#FFD21F")
    for i in range(20):
        x = -10 + i
        banner.box((x, 5.45, -0.17), (x + 0.5, 5.75, -0.15), "#20232A" if i % 2 else WHITE)
        banner.box((x + 0.5, 5.75, -0.17), (x + 1.0, 6.05, -0.15), "#20232A" if i % 2 else WHITE)
    line = root.child(Part("FinishLine"))
    for i in range(40):
        for j in range(2):
            if (i + j) % 2 == 0:
                x = -10 + i * 0.5
                line.box((x, 0.0, -0.5 + j * 0.5), (x + 0.5, 0.02, j * 0.5), WHITE)
    line.box((-10, 0.0, -0.5), (10, 0.015, 0.5), "#20232A")
    return root


def helicopter():
    root = Part("Helicopter")
    body = root.child(Part("Fuselage"))
    body.ball((0, 1.3, 0.3), 1.2, "#E53935", scale=(0.9, 0.85, 1.4))
    body.box((-0.2, 1.4, -4.2), (0.2, 1.8, -1.0), "#E53935")  # tail boom
    body.box((-0.05, 1.6, -4.3), (0.05, 2.6, -3.7), "#E53935")
    body.ball((0, 1.5, 1.2), 0.7, GLASS, scale=(0.9, 0.8, 0.9))
    for sx in (-1, 1):
        body.box((sx * 0.9 - 0.06, 0.0, -1.3), (sx * 0.9 + 0.06, 0.08, 1.6), STEEL)  # skids
        body.box((sx * 0.7 - 0.05, 0.05, -0.5), (sx * 0.7 + 0.05, 0.6, -0.4), STEEL)
        body.box((sx * 0.7 - 0.05, 0.05, 0.8), (sx * 0.7 + 0.05, 0.6, 0.9), STEEL)
    rotor = root.child(Part("Rotor", pivot=(0, 2.55, 0.2)))
    rotor.cyl((0, 0, 0), 0.15, 0.3, "y", TRIM, segments=8)
    rotor.box((-3.2, 0.1, -0.15), (3.2, 0.16, 0.15), "#2B2B2B")
    rotor.box((-0.15, 0.1, -3.2), (0.15, 0.16, 3.2), "#2B2B2B")
    tail = root.child(Part("TailRotor", pivot=(0.25, 2.1, -4.0)))
    tail.box((-0.03, -0.6, -0.08), (0.03, 0.6, 0.08), "#2B2B2B")
    return root


def portal():
    root = Part("Portal")
    ring = root.child(Part("Ring"))
    n = 16
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = 1.6 * math.cos(a), 1.6 + 1.6 * math.sin(a)
        ring.box((x - 0.22, y - 0.22, -0.2), (x + 0.22, y + 0.22, 0.2), "#7E57C2")
    swirl = root.child(Part("Swirl", pivot=(0, 1.6, 0)))
    swirl.cyl((0, 0, 0), 1.45, 0.06, "z", "#40C4FF", segments=16)
    swirl.box((-1.2, -0.06, -0.05), (1.2, 0.06, 0.05), "#B3E5FC")
    swirl.box((-0.06, -1.2, -0.05), (0.06, 1.2, 0.05), "#B3E5FC")
    return root


def water():
    root = Part("Water")
    w = root.child(Part("Surface"))
    w.box((-5, -0.05, -5), (5, 0.0, 5), "#2E86C1")
    for i in range(6):
        x = -4 + i * 1.6
        w.box((x, 0.0, -4 + (i % 3) * 2.5), (x + 0.9, 0.02, -3.85 + (i % 3) * 2.5), "#AED6F1")
    return root


def rotating_bar():
    root = Part("RotatingBar")
    base = root.child(Part("Base"))
    base.cyl((0, 0.5, 0), 0.35, 1.0, "y", "#F2C230", segments=10)
    base.cyl((0, 0.05, 0), 0.6, 0.1, "y", TRIM, segments=10)
    bar = root.child(Part("Bar", pivot=(0, 1.0, 0)))
    for i in range(8):
        x = -4 + i
        bar.box((x, -0.15, -0.15), (x + 1, 0.15, 0.15), "#E53935" if i % 2 else WHITE)
    return root


def barrier():
    root = Part("Barrier")
    b = root.child(Part("Block"))
    b.wedge((-1.0, 0, -0.3), (1.0, 0.8, 0.3), WHITE, slope="front")
    b.box((-1.0, 0.0, -0.3), (1.0, 0.8, 0.0), WHITE)
    for i in range(4):
        x = -0.9 + i * 0.5
        b.box((x, 0.45, -0.31), (x + 0.25, 0.7, -0.3), "#E53935")
    return root


def cone():
    root = Part("Cone")
    c = root.child(Part("Body"))
    c.box((-0.3, 0, -0.3), (0.3, 0.06, 0.3), "#E65100")
    c.cyl((0, 0.41, 0), 0.22, 0.7, "y", "#FF6D00", segments=8, radius2=0.04)
    c.cyl((0, 0.42, 0), 0.16, 0.12, "y", WHITE, segments=8, radius2=0.135)
    return root


# ---------------------------------------------------------------------------- runner track

SAND = "#C9B79C"
SAND_DARK = "#8C7B62"
SAND_EDGE = "#AE9873"


def runner_lane():
    """One 2 m line of the runner's track, 1 m long and 1 m deep with its top at y 0: a
    straight lays one per line, scaled along z to its length, so nothing here may change
    along z. Darker kerbs on both long edges mark the lines where two meet, in the sand's
    own hue so a runner on them still stands out against the track."""
    root = Part("Lane")
    slab = root.child(Part("Slab"))
    slab.box((-1.0, -0.3, -0.5), (1.0, 0.0, 0.5), SAND)
    slab.box((-0.98, -1.0, -0.5), (0.98, -0.3, 0.5), SAND_DARK)
    for sx in (-1, 1):
        x0, x1 = sorted((sx * 1.0, sx * 0.88))
        slab.box((x0, 0.0, -0.5), (x1, 0.02, 0.5), SAND_EDGE)
        slab.box((x0, -0.3, -0.5), (x1, 0.0, 0.5), "#B3A183")
    return root


def runner_corner():
    """A 12 x 12 corner platform, top at y 0, entered from -z; a curved arrow of chevrons
    shows a right turn (the track mirrors the node for a left one)."""
    root = Part("Corner")
    top = root.child(Part("Platform"))
    top.box((-6.0, -0.3, -6.0), (6.0, 0.0, 6.0), "#D9A45B")
    top.box((-5.9, -1.0, -5.9), (5.9, -0.3, 5.9), SAND_DARK)
    for lo, hi in (((-6, -6), (-5.8, 6)), ((5.8, -6), (6, 6)), ((-6, -6), (6, -5.8)), ((-6, 5.8), (6, 6))):
        top.box((lo[0], 0.0, lo[1]), (hi[0], 0.02, hi[1]), "#F2D29A")
    # The middle line's path through the bend: a quarter circle of radius 6 round (6, -6).
    def arc(t, radius):
        return 6 - radius * math.cos(t), -6 + radius * math.sin(t)
    n = 5
    for i in range(n):
        t0 = math.radians(12 + i * 14)
        t1 = t0 + math.radians(8)
        pts = [arc(t0, 5.3), arc(t1, 5.3), arc(t1, 6.7), arc(t0, 6.7)]
        top.flat(pts, 0.025, WHITE)
    # The arrow's head at the end of the arc, pointing along +x.
    tip = arc(math.radians(86), 6.0)
    top.flat([(tip[0] - 0.9, tip[1] - 1.2), (tip[0] + 0.5, tip[1]), (tip[0] - 0.9, tip[1] + 1.2)], 0.025, WHITE)
    return root


def runner_crate():
    """The runner's obstacle: a red-painted crate 1.6 wide, 1.2 high and 0.8 deep standing
    on its origin, framed by dark boards with a cross brace on the faces a runner meets."""
    root = Part("Crate")
    c = root.child(Part("Body"))
    w, h, d = 0.8, 1.2, 0.4
    c.box((-w + 0.04, 0.04, -d + 0.04), (w - 0.04, h - 0.04, d - 0.04), "#C8423B")
    frame = "#6E2A22"
    t = 0.09
    for sz in (-1, 1):
        z0, z1 = sorted((sz * d, sz * (d - t)))
        zf = sz * (d + 0.01)
        c.box((-w, 0, z0), (w, t, z1), frame)
        c.box((-w, h - t, z0), (w, h, z1), frame)
        c.box((-w, 0, z0), (-w + t, h, z1), frame)
        c.box((w - t, 0, z0), (w, h, z1), frame)
        # A brace from corner to corner, a thin board laid on the face.
        a = (-w + t, t)
        b = (w - t, h - t)
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * 0.06, dx / length * 0.06
        quad = [(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)]
        verts = [c.bm.verts.new(to_blender((x, y, zf))) for x, y in quad]
        face = c.bm.faces.new(verts)
        face.normal_update()
        out = to_blender((0, 0, sz))
        if sum(face.normal[i] * out[i] for i in range(3)) < 0:
            face.normal_flip()
        c._paint(verts, frame)
    for sx in (-1, 1):
        x0, x1 = sorted((sx * w, sx * (w - t)))
        c.box((x0, 0, -d), (x1, t, d), frame)
        c.box((x0, h - t, -d), (x1, h, d), frame)
    c.box((-0.22, 0.5, -d - 0.015), (0.22, 0.72, d + 0.015), "#F2C230")  # a hazard label
    return root


def runner_finish():
    """The runner's finish 6 m wide, origin on the line: posts, a chequered banner 3.9 m up
    and a chequered line on the track."""
    root = Part("RunnerFinish")
    gate = root.child(Part("Gate"))
    for sx in (-1, 1):
        gate.box((sx * 3.2 - 0.15, 0, -0.15), (sx * 3.2 + 0.15, 4.15, 0.15), "#E53935")
        gate.box((sx * 3.2 - 0.25, 0, -0.25), (sx * 3.2 + 0.25, 0.2, 0.25), WHITE)
    gate.box((-3.35, 3.65, -0.1), (3.35, 4.15, 0.1), "#FFD21F")
    for i in range(12):
        x = -3.0 + i * 0.5
        for j in range(2):
            col = "#20232A" if (i + j) % 2 else WHITE
            for z0, z1 in ((-0.12, -0.1), (0.1, 0.12)):
                gate.box((x, 3.7 + j * 0.2, z0), (x + 0.5, 3.9 + j * 0.2, z1), col)
    for i in range(12):
        for j in range(2):
            if (i + j) % 2 == 0:
                x = -3.0 + i * 0.5
                gate.box((x, 0.0, -0.3 + j * 0.3), (x + 0.5, 0.03, j * 0.3), WHITE)
    gate.box((-3.0, 0.0, -0.3), (3.0, 0.02, 0.3), "#20232A")
    return root


# ---------------------------------------------------------------------------- scenery


def tree(p, x, z, s=1.0):
    p.box((x - 0.15 * s, 0, z - 0.15 * s), (x + 0.15 * s, 1.4 * s, z + 0.15 * s), "#6D4C41")
    p.cyl((x, 2.2 * s, z), 1.1 * s, 1.6 * s, "y", "#2E7D32", segments=6, radius2=0.0)
    p.cyl((x, 3.1 * s, z), 0.8 * s, 1.2 * s, "y", "#388E3C", segments=6, radius2=0.0)


def lamp(p, x, z, face):
    p.box((x - 0.08, 0, z - 0.08), (x + 0.08, 5.0, z + 0.08), "#5F6670")
    p.box((x, 4.9, z - 0.06), (x + face * 1.2, 5.0, z + 0.06), "#5F6670")
    p.box((x + face * 1.0, 4.8, z - 0.15), (x + face * 1.45, 4.92, z + 0.15), "#FFF3C4")


def building(p, x, z, w, d, h, color, roof):
    p.box((x - w / 2, 0, z - d / 2), (x + w / 2, h, z + d / 2), color)
    p.box((x - w / 2 - 0.1, h, z - d / 2 - 0.1), (x + w / 2 + 0.1, h + 0.25, z + d / 2 + 0.1), roof)
    face = -1 if x > 0 else 1  # windows on the side facing the road
    fx = x + face * (w / 2 + 0.01)
    for floor in range(int(h // 2.2)):
        y = 0.9 + floor * 2.2
        for k in range(int(d // 2.0)):
            zz = z - d / 2 + 0.6 + k * 2.0
            p.box((fx - 0.02, y, zz), (fx + 0.02, y + 1.0, zz + 1.0), "#9CC8E8")


def fence(p, x, z0, z1):
    n = int((z1 - z0) / 2.0)
    for i in range(n + 1):
        z = z0 + i * 2.0
        p.box((x - 0.06, 0, z - 0.06), (x + 0.06, 1.0, z + 0.06), "#A1887F")
    p.box((x - 0.04, 0.45, z0), (x + 0.04, 0.55, z1), "#BCAAA4")
    p.box((x - 0.04, 0.8, z0), (x + 0.04, 0.9, z1), "#BCAAA4")


def scenery_parts():
    single = []
    t = Part("Tree")
    tree(t, 0, 0)
    single.append(("Scenery/Tree", t))
    lp = Part("Lamp")
    lamp(lp, 0, 0, 1)
    single.append(("Scenery/Lamp", lp))
    for i, (w, d, h, c, r) in enumerate(
        [(6, 8, 4.6, "#F0E2C8", "#B5643C"), (7, 10, 6.8, "#CFD8DC", "#607D8B"), (5, 6, 2.6, "#FFE0B2", "#8D6E63")]
    ):
        b = Part("Building%d" % (i + 1))
        building(b, 0, 0, w, d, h, c, r)
        single.append(("Scenery/Building%d" % (i + 1), b))
    f = Part("Fence")
    fence(f, 0, -5, 5)
    single.append(("Scenery/Fence", f))
    return single


def roadside(side):
    """A 40 m strip of the left (-1) or right (+1) roadside, merged into one mesh so a
    map draws its scenery in a few calls: kerb-side lamps, a fence, trees and low
    buildings. Its origin is on the road's edge (x = 0 is the kerb; +x is away from the
    road on the right, towards it on the left)."""
    root = Part("Roadside" + ("L" if side < 0 else "R"))
    p = root.child(Part("Strip"))
    s = side
    p.box((min(0, s * 6), -0.02, -20), (max(0, s * 6), 0.0, 20), "#7CB342")  # verge
    p.box((min(0.3 * s, 1.8 * s), 0.0, -20), (max(0.3 * s, 1.8 * s), 0.06, 20), "#BDBDBD")  # pavement
    for z in (-15, 5):
        lamp(p, s * 0.9, z, -s)
    fence(p, s * 2.2, -20, 20)
    for i, z in enumerate((-17, -9, -1, 7, 15)):
        tree(p, s * (3.4 + (i % 2) * 1.6), z, 0.8 + 0.15 * (i % 3))
    building(p, s * 9.0, -12, 5, 9, 4.6, "#F0E2C8", "#B5643C")
    building(p, s * 9.5, 2, 6, 8, 6.8, "#CFD8DC", "#607D8B")
    building(p, s * 8.5, 14, 4, 7, 2.6, "#FFE0B2", "#8D6E63")
    return root


def road():
    """Twenty metres of the four-lane road of the maps (lanes at x = -7.5, -2.5, 2.5, 7.5),
    its markings part of the same mesh and lifted clear of the asphalt, so segments laid
    end to end meet without a seam and markings never flicker."""
    root = Part("Road")
    p = root.child(Part("Surface"))
    p.box((-10, -0.02, -10), (10, 0.0, 10), "#4A4D52")
    p.box((-1.25, 0.0, -10), (1.25, 0.012, 10), "#8E9196")  # median
    p.box((-1.2, 0.012, -10), (-1.05, 0.02, 10), "#F2C230")
    p.box((1.05, 0.012, -10), (1.2, 0.02, 10), "#F2C230")
    for x in (-5, 5):
        for z in (-9.5, -4.5, 0.5, 5.5):
            p.box((x - 0.08, 0.0, z), (x + 0.08, 0.012, z + 3.0), WHITE)  # dashes
    for x in (-9.7, 9.7):
        p.box((x - 0.08, 0.0, -10), (x + 0.08, 0.012, 10), WHITE)  # edge lines
    for x in (-10.2, 10.2):
        p.box((x - 0.2, -0.02, -10), (x + 0.2, 0.2, 10), "#BDBDBD")  # kerbs
    return root


def main():
    jobs = [
        ("Vehicles/Car", lambda: car("Car")),
        ("Vehicles/Taxi", lambda: car("Taxi", taxi=True)),
        ("Vehicles/Van", van),
        ("Vehicles/Pickup", pickup),
        ("Vehicles/Truck", truck),
        ("Vehicles/Bus", bus),
        ("Characters/Player", lambda: character("Player", "#2F6FDE", "#2F6FDE", "#1C2A4A", "#222222", player_extras)),
        ("Characters/Enemy", lambda: character("Enemy", "#D93A2B", "#D93A2B", "#2B2B3A", "#5D4037", enemy_extras, face="masked")),
        ("Props/Gantry", gantry),
        ("Props/GoalGate", goal_gate),
        ("Props/WinSteps", win_steps),
        ("Props/Helicopter", helicopter),
        ("Props/Portal", portal),
        ("Props/Water", water),
        ("Props/RotatingBar", rotating_bar),
        ("Props/Barrier", barrier),
        ("Props/Cone", cone),
        ("Road/Road", road),
        ("Runner/Lane", runner_lane),
        ("Runner/Corner", runner_corner),
        ("Runner/Crate", runner_crate),
        ("Runner/Finish", runner_finish),
        ("Scenery/RoadsideL", lambda: roadside(-1)),
        ("Scenery/RoadsideR", lambda: roadside(1)),
    ]
    only = sys.argv[sys.argv.index("--") + 1 :] if "--" in sys.argv else []
    for path, make in jobs:
        if only and path not in only:
            continue
        new_scene()
        export(make(), path)
    if not only:
        for i in range(len(scenery_parts())):
            new_scene()
            path, part = scenery_parts()[i]
            export(part, path)


main()
