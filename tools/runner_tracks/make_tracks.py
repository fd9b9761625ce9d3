#!/usr/bin/env python3
"""Writes the runner's character and its bonus tracks into assets/Scene/Runner.

Run from the repository root: python3 tools/runner_tracks/make_tracks.py
The character is the player's procedural figure (from Scene/Battle/Roles/Player) without
its ragdoll bodies, on a runner rig. A track is a list of stretches: straights with
obstacles and holes in some of their three lines, corners, gaps across the whole width, and
a finish. Every track opens with an obstacle on the middle line, so a runner who never
steers does not get far.
"""
import copy
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Scene", "Runner")

LANE = 2.0          # spacing of the three lines
WIDTH = 3 * LANE    # a straight's width
CORNER = 12.0       # a corner platform's side
TORQUE = 0.15       # angular speed added per physics step while turning
THICK = 1.0         # pieces are boxes this deep under their top

# Track pieces, corners, crates and the finish are models (tools/models, Models/Runner);
# these colour the few plain shapes left.
COLOURS = {"edge": "#8C7B62", "below": "#5C8FB8"}


def r(v):
    return round(v, 4)


def mesh(name, mesh_name, colour, position, scale):
    return {"name": name, "position": [r(x) for x in position], "scale": [r(x) for x in scale],
            "components": [{"type": "MeshFilter", "mesh": mesh_name},
                           {"type": "MeshRenderer", "material": {"color": colour}}]}


def model(name, mesh_name, position=(0, 0, 0), scale=None):
    """A node of one of the runner's models (tools/models), drawn in its own colours."""
    node = {"name": name, "position": [r(x) for x in position]}
    if scale:
        node["scale"] = [r(x) for x in scale]
    node["components"] = [{"type": "MeshFilter", "mesh": mesh_name}, {"type": "MeshRenderer"}]
    return node


def lanes(lines, length):
    """The visuals of a straight piece: one lane slab per line, stretched to its length."""
    return [model("Lane%+d" % ln if ln else "Lane0", "Models/Runner/Lane#Slab", [ln * LANE, 0, 0],
                  [1, 1, length]) for ln in lines]


class Builder:
    def __init__(self):
        self.x = 0.0
        self.z = 0.0
        self.y = 0.0
        self.yaw = 0.0
        self.nodes = []
        self.count = 0
        self.path = 0.0

    def heading(self):
        a = math.radians(self.yaw)
        return math.sin(a), math.cos(a)

    def right(self):
        a = math.radians(self.yaw)
        return math.cos(a), -math.sin(a)

    def at(self, along, lateral=0.0):
        hx, hz = self.heading()
        rx, rz = self.right()
        return self.x + hx * along + rx * lateral, self.z + hz * along + rz * lateral

    def name(self, kind):
        self.count += 1
        return "%s%02d" % (kind, self.count)

    def box_piece(self, kind, along_mid, length, lateral_mid, width, visuals, extra=()):
        """A piece of ground: the node sits on the middle line, the box may be off it."""
        px, pz = self.at(along_mid)
        node = {"name": self.name(kind), "layer": "Ground",
                "position": [r(px), r(self.y), r(pz)],
                "rotation": {"euler": [0, r(self.yaw % 360), 0]},
                "components": [{"type": "BoxCollider", "size": [r(width), THICK, r(length)],
                                "center": [r(lateral_mid), -THICK / 2, 0]},
                               {"type": "Track"}] + list(extra),
                "children": visuals}
        self.nodes.append(node)
        return node

    def straight(self, length, obstacles=(), holes=()):
        """obstacles: (distance, line -1/0/1); holes: (distance, length, [lines])."""
        cuts = {0.0, float(length)}
        for start, hole_len, _ in holes:
            cuts.add(float(start))
            cuts.add(float(start + hole_len))
        cuts = sorted(c for c in cuts if 0 <= c <= length)
        for a, b in zip(cuts, cuts[1:]):
            if b - a < 1e-6:
                continue
            missing = set()
            for start, hole_len, lines in holes:
                if start <= a and b <= start + hole_len:
                    missing.update(lines)
            present = [ln for ln in (-1, 0, 1) if ln not in missing]
            # Contiguous lines make one box.
            runs = []
            for ln in present:
                if runs and runs[-1][-1] == ln - 1:
                    runs[-1].append(ln)
                else:
                    runs.append([ln])
            for run in runs:
                lo = run[0] * LANE - LANE / 2
                hi = run[-1] * LANE + LANE / 2
                self.box_piece("Piece", (a + b) / 2, b - a, (lo + hi) / 2, hi - lo,
                               lanes(run, b - a))
        for distance, line in obstacles:
            px, pz = self.at(distance, line * LANE)
            self.nodes.append({
                "name": self.name("Obstacle"),
                "position": [r(px), r(self.y), r(pz)],
                "rotation": {"euler": [0, r(self.yaw % 360), 0]},
                "components": [{"type": "BoxCollider", "size": [1.6, 1.2, 0.8],
                                "center": [0, 0.6, 0]},
                               {"type": "Obstacle"}],
                "children": [model("Crate", "Models/Runner/Crate#Body")]})
        self.advance(length)

    def advance(self, length):
        hx, hz = self.heading()
        self.x += hx * length
        self.z += hz * length
        self.path += length

    def corner(self, direction):
        """direction +1 turns right, -1 left, by a quarter turn."""
        rotation = 90 * direction
        # The platform's arrow shows a right turn; mirrored, a left one.
        self.box_piece("Corner", CORNER / 2, CORNER, 0, CORNER,
                       [model("Platform", "Models/Runner/Corner#Platform",
                              scale=[direction, 1, 1])],
                       extra=[{"type": "Turn", "Rotation": rotation, "Torque": TORQUE}])
        cx, cz = self.at(CORNER / 2)
        self.path += CORNER  # about what the middle line covers through the bend
        self.x, self.z = cx, cz
        self.yaw += rotation
        hx, hz = self.heading()
        self.x += hx * CORNER / 2
        self.z += hz * CORNER / 2

    def gap(self, length, drop=0.0):
        self.advance(length)
        self.y -= drop

    def finish(self, length):
        line_at = 3.0
        fx, fz = self.at(line_at)
        self.box_piece("Piece", length / 2, length, 0, WIDTH, lanes((-1, 0, 1), length))
        finish_node = {
            "name": "Finish",
            "position": [r(fx), r(self.y), r(fz)],
            "rotation": {"euler": [0, r(self.yaw % 360), 0]},
            "components": [{"type": "BoxCollider", "isTrigger": True,
                            "size": [WIDTH, 3, 1], "center": [0, 1.5, 0]},
                           {"type": "FinishLine"}],
            "children": [model("Gate", "Models/Runner/Finish#Gate")]}
        self.nodes.append(finish_node)
        end_x, end_z = fx, fz
        # A low wall at the far end keeps a finished runner from sliding off.
        wx, wz = self.at(length - 0.25)
        self.nodes.append({
            "name": "EndWall", "layer": "Block",
            "position": [r(wx), r(self.y), r(wz)],
            "rotation": {"euler": [0, r(self.yaw % 360), 0]},
            "components": [{"type": "BoxCollider", "size": [WIDTH, 1, 0.5], "center": [0, 0.5, 0]}],
            "children": [mesh("Wall", "Cube", COLOURS["edge"], [0, 0.5, 0], [WIDTH, 1, 0.5])]})
        self.path += line_at
        return end_x, self.y, end_z


def runner_prefab():
    with open(os.path.join(ROOT, "assets", "Scene", "Battle", "Roles", "Player.prefab")) as f:
        player = json.load(f)
    ragdoll = next(c for c in player["children"] if c["name"] == "Ragdoll")
    body = copy.deepcopy(next(c for c in ragdoll["children"] if c["name"] == "Body"))

    def strip(node):
        node.pop("layer", None)
        node["components"] = [c for c in node.get("components", []) if c["type"] in
                              ("MeshFilter", "MeshRenderer")]
        if not node["components"]:
            del node["components"]
        for child in node.get("children", []):
            strip(child)
        # A primitive figure's blue shirt turns orange; the player's model keeps its own
        # vertex colours, so the bonus runner is the player himself.
        for c in node.get("components", []):
            if c["type"] == "MeshRenderer" and c.get("material", {}).get("color") == "#2F6FE0":
                c["material"]["color"] = "#F08A24"

    strip(body)
    rig = "Avatar/Model/Body"
    return {
        "name": "Runner",
        "layer": "Player",
        "components": [
            {"type": "Player", "m_PlayerId": 1, "m_Speed": 0, "maxHp": 100, "catchDisrance": 0.5},
            # The character's own body stays put; the avatar below it is what runs.
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        ],
        "children": [{
            "name": "Avatar",
            "layer": "avatar",
            "position": [0, 0.02, 0],
            "components": [
                {"type": "Avatar", "acceleration": 18, "horizontalForce": 30},
                {"type": "Rigidbody", "mass": 1, "drag": 2, "angularDrag": 3,
                 "constraints": 80, "maxAngularVelocity": 7},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            ],
            "children": [{
                "name": "Model",
                "components": [
                    {"type": "AnimationController"},
                    {"type": "Animator", "runtimeAnimatorController": "Scene/Runner/Runner"},
                    {"type": "ProceduralRig", "body": rig, "head": rig + "/Head",
                     "leftArm": rig + "/LeftArm", "rightArm": rig + "/RightArm",
                     "leftLeg": rig + "/LeftLeg", "rightLeg": rig + "/RightLeg"},
                ],
                "children": [body],
            }],
        }],
    }


def track_prefab(track_id, build):
    b = Builder()
    start = b.at(3.0)
    build(b)
    end = b.finish(18)
    lowest = min(n["position"][1] for n in b.nodes)
    root = {
        "components": [
            {"type": "MBattle3DScene", "m_MapId": track_id, "level": 1,
             "m_Camera": "CameraRig/Main Camera", "m_LogicItemsParent": "LogicObjects",
             "ambientColor": [0.55, 0.55, 0.62, 1], "fogColor": [0.74, 0.84, 0.95, 1],
             "fogDensity": 0.01},
            {"type": "RunnerTrack", "trackId": track_id, "startPos": "LogicObjects/Start",
             "endPos": "LogicObjects/End", "pathLength": r(b.path)},
        ],
        "children": [
            {"name": "CameraRig",
             "components": [{"type": "RunnerCamera", "target": "LogicObjects/Runner/Avatar",
                             "followSpeed": 6}],
             "children": [{"name": "Main Camera", "position": [0, 5.5, -8],
                           "rotation": {"euler": [24, 0, 0]},
                           "components": [{"type": "Camera", "fieldOfView": 60,
                                           "clearFlags": "SolidColor",
                                           "backgroundColor": [0.74, 0.84, 0.95, 1],
                                           "nearClipPlane": 0.3, "farClipPlane": 250}]}]},
            {"name": "Directional Light", "rotation": {"euler": [50, -30, 0]},
             "components": [{"type": "Light", "m_Type": 1, "color": [1, 0.96, 0.9, 1],
                             "intensity": 1}]},
            # Water far below: it is only seen, never stood on.
            mesh("Below", "Plane", COLOURS["below"], [0, lowest - 12, 60], [60, 1, 60]),
            {"name": "Pieces", "children": b.nodes},
            {"name": "LogicObjects", "children": [
                {"name": "Start", "position": [r(start[0]), 0, r(start[1])]},
                {"name": "End", "position": [r(end[0]), r(end[1]), r(end[2])]},
                {"prefab": "Scene/Runner/Runner", "name": "Runner",
                 "position": [r(start[0]), 0, r(start[1])]},
            ]},
        ],
    }
    return root


def track1(b):
    b.straight(30, obstacles=[(16, 0)])
    b.corner(+1)
    b.straight(30, obstacles=[(10, -1)], holes=[(18, 5, [1])])
    b.gap(1.2)
    b.straight(22, obstacles=[(10, 0)])
    b.corner(-1)
    b.straight(26, obstacles=[(8, 1), (17, -1)])


def track2(b):
    b.straight(28, obstacles=[(16, 0), (24, 1)])
    b.corner(-1)
    b.straight(32, obstacles=[(9, 0), (22, -1)], holes=[(14, 5, [1])])
    b.gap(1.2, drop=0.4)
    b.straight(20, holes=[(8, 5, [-1, 0])])
    b.corner(-1)
    b.straight(30, obstacles=[(8, -1), (14, 1), (24, 0)])
    b.corner(+1)
    b.straight(24, obstacles=[(12, 0)], holes=[(16, 4, [-1])])


def track3(b):
    b.straight(34, obstacles=[(16, 0), (26, -1)])
    b.corner(+1)
    b.straight(30, obstacles=[(8, 1), (20, 0)], holes=[(12, 4, [-1])])
    b.gap(1.2)
    b.straight(24, holes=[(6, 5, [0, 1])], obstacles=[(16, -1)])
    b.corner(+1)
    b.straight(30, obstacles=[(10, 0), (20, 1)])
    b.gap(1.2, drop=0.4)
    b.straight(26, obstacles=[(9, -1), (18, 0)])
    b.corner(-1)
    b.straight(30, obstacles=[(8, 0)], holes=[(14, 5, [0, -1])])
    b.corner(-1)
    b.straight(28, obstacles=[(10, 1), (20, -1)])


def runner_controller():
    """The runner's animator: a walk and a fall held by bools, one-shot phases fired by
    triggers that go back to walking (or standing) when they have played, and the ends."""
    def cond(parameter, mode="If"):
        return {"parameter": parameter, "mode": mode, "threshold": 0}

    triggers = ["EndTreadmill", "Win", "PickupGood", "PickupBad", "Vault", "VaultFail", "Jump",
                "JumpFail", "Attack", "EndWeights", "EndOxygen", "Lose"]
    parameters = [{"name": "Walk", "type": "Bool"}, {"name": "Fall", "type": "Bool"}]
    parameters += [{"name": t, "type": "Trigger"} for t in triggers]
    # (state, pose, seconds, trigger); the state changes are played by name, not triggered.
    one_shots = [("StateChangeGood", "Celebrate", 0.5, None), ("StateChangeBad", "Fall", 0.5, None),
                 ("PickupGood", "Carry", 0.4, "PickupGood"), ("PickupBad", "Fall", 0.4, "PickupBad"),
                 ("Vault", "Jump", 0.5, "Vault"), ("VaultFail", "Fall", 0.5, "VaultFail"),
                 ("Jump", "Jump", 0.6, "Jump"), ("JumpFail", "Fall", 0.6, "JumpFail"),
                 ("Attack", "Attack", 0.3, "Attack"), ("EndWeights", "Idle", 0.6, "EndWeights"),
                 ("EndTreadmill", "Idle", 0.6, "EndTreadmill"), ("EndOxygen", "Idle", 0.6, "EndOxygen")]
    states = [{"name": "Idle", "pose": "Idle"}, {"name": "Walk", "pose": "Walk"},
              {"name": "Fall", "pose": "Fall"}, {"name": "Win", "pose": "Celebrate"},
              {"name": "Lose", "loop": False, "pose": "Lose"}]
    states += [{"name": n, "length": t, "loop": False, "pose": p} for n, p, t, _ in one_shots]
    transitions = [{"from": "Any", "to": "Win", "conditions": [cond("Win")]},
                   {"from": "Any", "to": "Lose", "conditions": [cond("Lose")]}]
    transitions += [{"from": "Any", "to": n, "conditions": [cond(trig)]}
                    for n, _, _, trig in one_shots if trig]
    transitions += [
        {"from": "Any", "to": "Fall", "conditions": [cond("Fall")]},
        {"from": "Idle", "to": "Walk", "conditions": [cond("Walk")]},
        {"from": "Walk", "to": "Idle", "conditions": [cond("Walk", "IfNot")]},
        {"from": "Fall", "to": "Walk", "conditions": [cond("Fall", "IfNot"), cond("Walk")]},
        {"from": "Fall", "to": "Idle", "conditions": [cond("Fall", "IfNot"), cond("Walk", "IfNot")]},
    ]
    for n, _, _, _ in one_shots:
        transitions.append({"from": n, "to": "Walk", "conditions": [cond("Walk")], "exitTime": 1})
        transitions.append({"from": n, "to": "Idle", "conditions": [cond("Walk", "IfNot")],
                            "exitTime": 1})
    return {"parameters": parameters,
            "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states,
                        "transitions": transitions}]}


def write(name, data):
    text = json.dumps(data, ensure_ascii=False, indent=1) + "\n"
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("Runner.prefab", runner_prefab())
    write("Runner.controller", runner_controller())
    for i, build in enumerate((track1, track2, track3), start=1):
        write("Track%02d.prefab" % i, track_prefab(i, build))


if __name__ == "__main__":
    main()
