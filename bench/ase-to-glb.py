# Writes the meshes of an ASE scene as a binary glTF file, for timing the importer against the ASE parser on
# one level. Usage: python3 bench/ase-to-glb.py IN.ase OUT.glb
#
# Each object becomes a node with one mesh, one primitive per sub-material it uses, every face corner a
# vertex of its own (glTF keeps one texture coordinate per vertex). Positions are turned to glTF's +Y up
# ((x, y, z) -> (x, z, -y)) and v to glTF's downward v, so the importer turns them back. Materials carry
# the diffuse colour and bitmap. Lines and collision volumes are left out: the figure is the meshes'.
import json
import struct
import sys


def read_ase(path):
    materials = []  # (number, sub, colour, bitmap)
    objects = []
    current = None
    number = -1
    sub = -1
    with open(path, "r", encoding="latin-1") as f:
        for line in f:
            s = line.strip()
            if not s.startswith("*"):
                continue
            word, _, rest = s.partition(" ") if " " in s.split("\t")[0] else s.partition("\t")
            parts = rest.replace(":", " ").split()
            if word == "*MATERIAL":
                number += 1
                sub = -1
                materials.append([number, -1, (1.0, 1.0, 1.0), ""])
            elif word == "*SUBMATERIAL":
                sub += 1
                materials.append([number, sub, (1.0, 1.0, 1.0), ""])
            elif word == "*MATERIAL_DIFFUSE" and materials:
                materials[-1][2] = tuple(float(x) for x in parts[:3])
            elif word == "*BITMAP" and materials:
                materials[-1][3] = rest.strip().strip('"')
            elif word == "*GEOMOBJECT":
                current = {"v": [], "f": [], "t": [], "tf": [], "ref": -1}
                objects.append(current)
            elif current is not None and word == "*MESH_VERTEX":
                current["v"].append(tuple(float(x) for x in parts[1:4]))
            elif current is not None and word == "*MESH_FACE":
                # index A a B b C c ... *MESH_MTLID m
                a, b, c = int(parts[2]), int(parts[4]), int(parts[6])
                mtl = int(s.rsplit("*MESH_MTLID", 1)[1].split()[0]) if "*MESH_MTLID" in s else 0
                current["f"].append((a, b, c, mtl))
            elif current is not None and word == "*MESH_TVERT":
                current["t"].append((float(parts[1]), float(parts[2])))
            elif current is not None and word == "*MESH_TFACE":
                current["tf"].append((int(parts[1]), int(parts[2]), int(parts[3])))
            elif current is not None and word == "*MATERIAL_REF":
                current["ref"] = int(parts[0])
    return materials, objects


def main():
    materials, objects = read_ase(sys.argv[1])
    look = {}
    for number, sub, colour, bitmap in materials:
        look.setdefault((number, sub), (colour, bitmap))
    gl_materials, material_index, images = [], {}, []

    def material_of(ref, mtl):
        key = (ref, mtl) if (ref, mtl) in look else (ref, -1)
        if key not in look:
            return None
        if key not in material_index:
            colour, bitmap = look[key]
            m = {"name": "m%d_%d" % key, "pbrMetallicRoughness": {"baseColorFactor": [*colour, 1.0]}}
            if bitmap:
                m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(images)}
                images.append(bitmap.replace("\\", "/"))
            material_index[key] = len(gl_materials)
            gl_materials.append(m)
        return material_index[key]

    binary = bytearray()
    views, accessors, meshes, nodes = [], [], [], []

    def add(data, component, count, kind, extra=None):
        while len(binary) % 4:
            binary.append(0)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data)})
        binary.extend(data)
        a = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind}
        if extra:
            a.update(extra)
        accessors.append(a)
        return len(accessors) - 1

    for i, o in enumerate(objects):
        groups = {}
        for k, face in enumerate(o["f"]):
            groups.setdefault(face[3], []).append(k)
        primitives = []
        for mtl, faces in groups.items():
            pos, uv = [], []
            for k in faces:
                a, b, c, _ = o["f"][k]
                tf = o["tf"][k] if k < len(o["tf"]) else None
                for corner, t in zip((a, b, c), tf or (None, None, None)):
                    x, y, z = o["v"][corner] if corner < len(o["v"]) else (0.0, 0.0, 0.0)
                    pos += (x, z, -y)
                    u, v = o["t"][t] if t is not None and t < len(o["t"]) else (0.0, 0.0)
                    uv += (u, 1.0 - v)
            n = len(pos) // 3
            lo = [min(pos[j::3]) for j in range(3)]
            hi = [max(pos[j::3]) for j in range(3)]
            p = {"attributes": {"POSITION": add(struct.pack("<%df" % len(pos), *pos), 5126, n, "VEC3",
                                                {"min": lo, "max": hi}),
                                "TEXCOORD_0": add(struct.pack("<%df" % len(uv), *uv), 5126, n, "VEC2")},
                 "indices": add(struct.pack("<%dI" % n, *range(n)), 5125, n, "SCALAR")}
            m = material_of(o["ref"], mtl)
            if m is not None:
                p["material"] = m
            primitives.append(p)
        if primitives:
            meshes.append({"primitives": primitives})
            nodes.append({"name": "object%d" % i, "mesh": len(meshes) - 1})
    while len(binary) % 4:
        binary.append(0)
    doc = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": list(range(len(nodes)))}],
           "nodes": nodes, "meshes": meshes, "materials": gl_materials, "accessors": accessors,
           "bufferViews": views, "buffers": [{"byteLength": len(binary)}]}
    if images:
        doc["images"] = [{"uri": u} for u in images]
        doc["textures"] = [{"source": k} for k in range(len(images))]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    with open(sys.argv[2], "wb") as out:
        out.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(binary)))
        out.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        out.write(struct.pack("<II", len(binary), 0x004E4942) + binary)


main()
