# Builds the small Blender level of the import tests and exports it with Blender's own exporters.
#
# Run headless:  blender -b --factory-startup --python scripts/make-fixtures.py -- OUTDIR
# (Blender's glTF exporter needs numpy in the Python Blender runs, python3-numpy on Debian.) Only the
# maintainer who remakes tests/fixtures/blender needs Blender; building and testing never do.
#
# The level: a room with a doorway, a crate, a textured floor, a collision hull named UCX_room, a line path
# and a pillar whose custom property display_class is 7. Every coordinate is a small integer or half, so
# the exporters write them exactly. Writes level.glb, level.gltf (+ .bin), level.obj (+ .mtl), level.fbx
# (+Y up), level-zup.fbx (+Z up), level-zup-m.fbx (+Z up, in metres) and level.dae, as far as this Blender
# ships the exporters, and floor.png, the floor's texture.
import os
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "."
os.makedirs(out, exist_ok=True)

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene


def material(name, colour, image=None):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    m.diffuse_color = (*colour, 1.0)
    if image is not None:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def mesh_object(name, vertices, faces, mat=None, uvs=None, edges=()):
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(vertices, list(edges), faces)
    if uvs is not None:
        layer = mesh.uv_layers.new(name="UVMap")
        i = 0
        for poly in mesh.polygons:
            for loop in poly.loop_indices:
                layer.data[loop].uv = uvs[i]
                i += 1
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    scene.collection.objects.link(obj)
    if mat is not None:
        mesh.materials.append(mat)
    return obj


def box(x0, y0, z0, x1, y1, z1, inward=False):
    v = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
         (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    f = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    if inward:
        f = [tuple(reversed(q)) for q in f]
    return v, f


image = bpy.data.images.new("floor", 4, 4)
image.pixels = [0.5, 0.4, 0.3, 1.0] * 16
image.filepath_raw = os.path.join(out, "floor.png")
image.file_format = "PNG"
image.save()

wall = material("wall", (0.75, 0.75, 0.75))
floor_mat = material("floor", (1.0, 1.0, 1.0), image)
crate_mat = material("crate", (0.5, 0.25, 0.0))
pillar_mat = material("pillar", (0.25, 0.5, 0.75))
path_mat = material("path", (1.0, 0.0, 0.0))

# The room, 8 x 8 x 3 and facing inwards, with a doorway 2 wide and 2 high in its wall at y = 0.
room_v = [(0, 0, 0), (8, 0, 0), (8, 8, 0), (0, 8, 0), (0, 0, 3), (8, 0, 3), (8, 8, 3), (0, 8, 3),
          (3, 0, 0), (5, 0, 0), (5, 0, 2), (3, 0, 2)]
room_f = [
    (4, 7, 6, 5),              # ceiling, facing down
    (1, 2, 6, 5)[::-1],        # wall x = 8, facing -x
    (2, 3, 7, 6)[::-1],        # wall y = 8, facing -y
    (3, 0, 4, 7)[::-1],        # wall x = 0, facing +x
    (0, 8, 11, 4),             # wall y = 0 left of the doorway, facing +y
    (11, 10, 5, 4),            # above the doorway
    (10, 9, 1, 5),             # right of the doorway
]
mesh_object("room", room_v, room_f, wall)
mesh_object("floor", [(0, 0, 0), (8, 0, 0), (8, 8, 0), (0, 8, 0)], [(0, 1, 2, 3)], floor_mat,
            uvs=[(0, 0), (4, 0), (4, 4), (0, 4)])
v, f = box(5, 5, 0, 6, 6, 1)
mesh_object("crate", v, f, crate_mat)
v, f = box(1, 6, 0, 1.5, 6.5, 3)
pillar = mesh_object("pillar", v, f, pillar_mat)
pillar["display_class"] = 7
v, f = box(0, 0, 0, 8, 8, 3)
mesh_object("UCX_room", v, f)
mesh_object("path", [(1, 1, 0.5), (4, 1, 0.5), (4, 4, 0.5), (7, 4, 0.5)], [], path_mat,
            edges=[(0, 1), (1, 2), (2, 3)])

for obj in scene.collection.objects:
    obj.select_set(True)


def attempt(what, call):
    try:
        call()
        print("make-fixtures: wrote", what)
    except Exception as e:  # an exporter this Blender lacks, or refuses
        print("make-fixtures: no", what, "-", e)


p = lambda name: os.path.join(out, name)
gltf = dict(export_extras=True, use_mesh_edges=True, export_yup=True, export_apply=False,
            export_cameras=False, export_lights=False, export_animations=False)
attempt("level.glb", lambda: bpy.ops.export_scene.gltf(filepath=p("level.glb"), export_format="GLB", **gltf))
attempt("level.gltf", lambda: bpy.ops.export_scene.gltf(filepath=p("level.gltf"), export_format="GLTF_SEPARATE",
                                                        **gltf))
if hasattr(bpy.ops.wm, "obj_export"):
    attempt("level.obj", lambda: bpy.ops.wm.obj_export(filepath=p("level.obj"), export_materials=True,
                                                       export_triangulated_mesh=False, forward_axis="NEGATIVE_Z",
                                                       up_axis="Y", path_mode="RELATIVE"))
else:
    attempt("level.obj", lambda: bpy.ops.export_scene.obj(filepath=p("level.obj"), use_materials=True,
                                                          use_edges=True, axis_forward="-Z", axis_up="Y"))
attempt("level.fbx", lambda: bpy.ops.export_scene.fbx(filepath=p("level.fbx"), use_custom_props=True,
                                                      axis_forward="-Z", axis_up="Y", path_mode="RELATIVE"))
# The same declaring +Z up, Blender's own axes, so the declared axis is what turns it.
attempt("level-zup.fbx", lambda: bpy.ops.export_scene.fbx(filepath=p("level-zup.fbx"), use_custom_props=True,
                                                          axis_forward="Y", axis_up="Z", path_mode="RELATIVE"))
# And in metres: a unit of 100 cm declared and the objects unscaled (the two above declare centimetres and
# scale each object by 100).
attempt("level-zup-m.fbx", lambda: bpy.ops.export_scene.fbx(filepath=p("level-zup-m.fbx"), use_custom_props=True,
                                                            axis_forward="Y", axis_up="Z", apply_scale_options="FBX_SCALE_UNITS",
                                                            path_mode="RELATIVE"))
if hasattr(bpy.ops.wm, "collada_export"):
    attempt("level.dae", lambda: bpy.ops.wm.collada_export(filepath=p("level.dae")))
else:
    print("make-fixtures: no level.dae - this Blender has no Collada exporter")
