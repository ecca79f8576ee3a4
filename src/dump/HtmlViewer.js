// The 3D view of a BZM level in the page bzmdump --html writes: level data from the page, drawn with three.js.
//
// The page's address may carry settings after '#', for a fixed picture (the tests and the screenshots use
// them): view=iso|top|front|side|back, eye=X,Y,Z,TX,TY,TZ (the camera at X,Y,Z looking at TX,TY,TZ), colour=texture|depth|leaf, depth=N, volumes=1, points=1, wire=1, back=1,
// textures=0, planes=0, hud=0, size=WxH (the canvas in CSS pixels, whatever the window), pick=X,Y (a click
// at that canvas position once drawn), bench=N (N frames drawn at once round the level, each waited for;
// #status then has the real times, for a run without virtual time). #status holds a JSON
// report: ready, errors, the pick's path, and the resources fetched from outside the page (always none).
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

const status = { ready: false, errors: [], triangles: 0, loadMs: 0, pick: null, external: 0 };
const statusBox = document.getElementById('status');
function report() { statusBox.textContent = JSON.stringify(status); }
window.addEventListener('error', (e) => { status.errors.push(String(e.message)); report(); });
window.addEventListener('unhandledrejection', (e) => { status.errors.push(String(e.reason)); report(); });
document.addEventListener('securitypolicyviolation', (e) => {
  status.errors.push('blocked ' + e.blockedURI);
  report();
});
for (const level of ['error', 'warn']) {
  const original = console[level].bind(console);
  console[level] = (...args) => { status.errors.push(args.map(String).join(' ')); report(); original(...args); };
}

const started = performance.now();
const D = JSON.parse(document.getElementById('level').textContent);

function bytes(b64) {
  const text = atob(b64);
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) out[i] = text.charCodeAt(i);
  return out.buffer;
}
const f32 = (b64) => new Float32Array(bytes(b64));
const u32 = (b64) => new Uint32Array(bytes(b64));
const i32 = (b64) => new Int32Array(bytes(b64));
const u8 = (b64) => new Uint8Array(bytes(b64));

const settings = Object.fromEntries(new URLSearchParams(location.hash.slice(1)));
const vertices = f32(D.vertices);
const cornerCounts = u32(D.cornerCounts);
const corners = u32(D.corners);
const polyTexture = u32(D.polyTexture);
const polyNode = i32(D.polyNode);
const polySlot = u8(D.polySlot);
const uvs = D.uvs ? f32(D.uvs) : null;
const nodeParent = i32(D.nodeParent);
const nodePlane = i32(D.nodePlane);
const nodeType = u8(D.nodeType);
const nodeSlot = u8(D.nodeSlot);
const planes = f32(D.planes);
const polygonCount = cornerCounts.length;

const nodeDepth = new Int32Array(nodeParent.length);
let maxDepth = 0;
for (let n = 0; n < nodeParent.length; ++n) {  // parents come before their children
  nodeDepth[n] = nodeParent[n] < 0 ? 1 : nodeDepth[nodeParent[n]] + 1;
  maxDepth = Math.max(maxDepth, nodeDepth[n]);
}
const cornerStart = new Uint32Array(polygonCount + 1);
for (let p = 0; p < polygonCount; ++p) cornerStart[p + 1] = cornerStart[p] + cornerCounts[p];
const polyDepth = new Int32Array(polygonCount);
for (let p = 0; p < polygonCount; ++p) polyDepth[p] = polyNode[p] < 0 ? 0 : nodeDepth[polyNode[p]];
// A leaf is one polygon group of the tree: the slot of the innermost plane node that holds it.
const polyLeaf = new Int32Array(polygonCount);
{
  const leaves = new Map();
  for (let p = 0; p < polygonCount; ++p) {
    const key = polyNode[p] * 4 + polySlot[p];
    if (!leaves.has(key)) leaves.set(key, leaves.size);
    polyLeaf[p] = leaves.get(key);
  }
  status.leaves = leaves.size;
}

// ---- scene
const canvas = document.getElementById('view');
if (/^\d+x\d+$/.test(settings.size || '')) {
  const [w, h] = settings.size.split('x');
  Object.assign(canvas.style, { width: w + 'px', height: h + 'px', right: 'auto', bottom: 'auto' });
}
THREE.ColorManagement.enabled = false;  // colours are bytes on screen, as in the plan
const renderer = new THREE.WebGLRenderer({ canvas, antialias: false, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
renderer.outputColorSpace = THREE.LinearSRGBColorSpace;  // palette colours reach the screen as they are
const background = new THREE.Color(0x1e2227);
renderer.setClearColor(background);
const scene = new THREE.Scene();
const camera = new THREE.PerspectiveCamera(50, 1, 0.01, 10);
camera.up.set(0, 0, 1);  // the level's z is up
scene.add(camera);
// A light from the eye and a floor of ambient light: faces turned to the viewer are seen in their own colour.
scene.add(new THREE.AmbientLight(0xffffff, 0.35 * Math.PI));
const headlight = new THREE.DirectionalLight(0xffffff, 0.65 * Math.PI);
camera.add(headlight);
camera.add(headlight.target);
headlight.position.set(0, 0, 0);
headlight.target.position.set(0, 0, -1);

const boxMin = new THREE.Vector3(...(D.box ? D.box.min : [0, 0, 0]));
const boxMax = new THREE.Vector3(...(D.box ? D.box.max : [0, 0, 0]));
const centre = boxMin.clone().add(boxMax).multiplyScalar(0.5);
const radius = Math.max(boxMax.clone().sub(boxMin).length() / 2, 1e-3);

// ---- polygons: buffers per texture, its triangles ordered by depth so that a depth limit is a draw range.
// A texture's triangles that face along one axis, + or -, have a buffer of their own: when the eye is behind
// the planes of all of them, the buffer is skipped before its triangles reach the renderer, which spends
// most of a frame of a large level on triangles it then culls. Levels are mostly such faces; the others
// share a buffer that is always drawn.
const kFacings = 7;  // 0: any direction; then +x, -x, +y, -y, +z, -z
function facingOf(a, b, c) {
  for (let k = 0; k < 3; ++k) {
    // The corners' coordinate along axis k agree exactly: the triangle lies in a plane across that axis.
    if (vertices[a + k] !== vertices[b + k] || vertices[a + k] !== vertices[c + k]) continue;
    const i = (k + 1) % 3, j = (k + 2) % 3;
    const n = (vertices[b + i] - vertices[a + i]) * (vertices[c + j] - vertices[a + j]) -
      (vertices[b + j] - vertices[a + j]) * (vertices[c + i] - vertices[a + i]);
    return n > 0 ? 1 + 2 * k : n < 0 ? 2 + 2 * k : 0;
  }
  return 0;
}
// Large textures are split further by a grid over the level's box, up to four cells along its longest side
// and proportionally fewer along the others, so that frustum culling and the facing test skip the parts off
// screen or behind the eye when zoomed in or inside the level; small ones stay whole, draw calls cost too.
const kCellTriangles = 20000;
const kCellsAlongLongest = 4;
const extent = boxMax.clone().sub(boxMin);
const longest = Math.max(extent.x, extent.y, extent.z);
const grid = [0, 1, 2].map((k) => longest > 0
  ? Math.min(kCellsAlongLongest, Math.max(1, Math.round(kCellsAlongLongest * extent.getComponent(k) / longest))) : 1);
const cellCount = grid[0] * grid[1] * grid[2];
function cellOf(a, b, c) {
  let cell = 0;
  for (let k = 0; k < 3; ++k) {
    const x = (vertices[a + k] + vertices[b + k] + vertices[c + k]) / 3;
    const size = extent.getComponent(k);
    const i = size > 0 ? Math.floor((x - boxMin.getComponent(k)) / size * grid[k]) : 0;
    cell = cell * grid[k] + (Math.min(grid[k] - 1, Math.max(0, i)) || 0);
  }
  return cell;
}
const groups = D.textures.map(() => []);
for (let p = 0; p < polygonCount; ++p) if (polyTexture[p] < groups.length) groups[polyTexture[p]].push(p);
const loader = new THREE.TextureLoader();
let pending = 0;  // texture pictures still decoding
const meshes = [];
let triangleTotal = 0;
groups.forEach((polys, t) => {
  if (polys.length === 0) return;
  polys.sort((a, b) => polyDepth[a] - polyDepth[b] || a - b);
  let triangles = 0;
  for (const p of polys) triangles += cornerCounts[p] - 2;
  // Each triangle's buffer: its facing and, for a large texture, its cell of the level's box. A buffer's
  // triangles keep the depth order, so that a depth limit stays a draw range.
  const cells = triangles >= kCellTriangles ? cellCount : 1;
  const bucket = new Uint32Array(triangles);
  const triPolyAll = new Uint32Array(triangles);
  const triFan = new Uint32Array(triangles);
  const counts = new Uint32Array(kFacings * cells);
  let tri = 0;
  for (const p of polys) {
    const first = cornerStart[p];
    for (let k = 1; k + 1 < cornerCounts[p]; ++k, ++tri) {
      const a = corners[first] * 3, b = corners[first + k] * 3, c = corners[first + k + 1] * 3;
      bucket[tri] = facingOf(a, b, c) * cells + (cells > 1 ? cellOf(a, b, c) : 0);
      triPolyAll[tri] = p;
      triFan[tri] = k;
      counts[bucket[tri]] += 1;
    }
  }
  const start = new Uint32Array(counts.length + 1);
  for (let i = 0; i < counts.length; ++i) start[i + 1] = start[i] + counts[i];
  const order = new Uint32Array(triangles);
  {
    const fill = start.slice(0, counts.length);
    for (let i = 0; i < triangles; ++i) order[fill[bucket[i]]++] = i;
  }
  const info = D.textures[t];
  let map = null;
  if (info.image) {
    map = loader.load(info.image, () => { pending -= 1; draw(); });
    pending += 1;
    map.wrapS = map.wrapT = THREE.RepeatWrapping;
    map.flipY = false;  // texture y is stored counted down the picture
  }
  for (let g = 0; g < counts.length; ++g) {
    const n = counts[g];
    if (n === 0) continue;
    const position = new Float32Array(n * 9);
    const uv = uvs ? new Float32Array(n * 6) : null;
    const triPoly = new Uint32Array(n);
    const endOfDepth = new Uint32Array(maxDepth + 2);  // triangles of depth <= d end at endOfDepth[d]
    for (let out = 0; out < n; ++out) {
      const i = order[start[g] + out], p = triPolyAll[i], k = triFan[i], first = cornerStart[p];
      for (let j = 0; j < 3; ++j) {
        const corner = j === 0 ? first : first + k + j - 1;
        const v = corners[corner] * 3, at = out * 9 + j * 3;
        position[at] = vertices[v];
        position[at + 1] = vertices[v + 1];
        position[at + 2] = vertices[v + 2];
        if (uv) {
          uv[out * 6 + j * 2] = uvs[corner * 2];
          uv[out * 6 + j * 2 + 1] = uvs[corner * 2 + 1];
        }
      }
      triPoly[out] = p;
      endOfDepth[polyDepth[p]] += 1;
    }
    for (let d = 1; d <= maxDepth + 1; ++d) endOfDepth[d] += endOfDepth[d - 1];
    const geometry = new THREE.BufferGeometry();
    const positions = new THREE.BufferAttribute(position, 3);
    geometry.setAttribute('position', positions);
    geometry.setAttribute('color', new THREE.BufferAttribute(new Uint8Array(n * 9), 3, true));
    if (uv) geometry.setAttribute('uv', new THREE.BufferAttribute(uv, 2));
    const box = new THREE.Box3().setFromBufferAttribute(positions);
    geometry.boundingBox = box;
    geometry.boundingSphere = box.getBoundingSphere(new THREE.Sphere());
    const material = new THREE.MeshLambertMaterial({ vertexColors: true, flatShading: true });
    const mesh = new THREE.Mesh(geometry, material);
    mesh.userData = { texture: t, triPoly, endOfDepth, map, polys, facing: Math.floor(g / cells) };
    scene.add(mesh);
    meshes.push(mesh);
  }
  triangleTotal += triangles;
});
status.triangles = triangleTotal;

// ---- colours
const palette = (t) => D.textures[t].colour;
function ramp(x) {  // blue at the root, through green, to red at the deepest node
  const c = new THREE.Color().setHSL((1 - x) * 2 / 3, 0.85, 0.5);
  return [c.r * 255, c.g * 255, c.b * 255];
}
function leafColour(leaf) {  // neighbouring numbers far apart in hue, three lightnesses
  const c = new THREE.Color().setHSL((leaf * 0.6180339887) % 1, 0.65, [0.5, 0.38, 0.64][leaf % 3]);
  return [c.r * 255, c.g * 255, c.b * 255];
}
const depthColours = Array.from({ length: maxDepth + 1 }, (_, d) => ramp(maxDepth ? d / maxDepth : 0));
const leafColours = Array.from({ length: status.leaves }, (_, leaf) => leafColour(leaf));
let colourBy = ['texture', 'depth', 'leaf'].includes(settings.colour) ? settings.colour : D.colourBy;
let showTextures = settings.textures !== '0';
function paint() {
  for (const mesh of meshes) {
    const { texture, triPoly, map } = mesh.userData;
    const colours = mesh.geometry.getAttribute('color');
    const array = colours.array;
    const mapped = colourBy === 'texture' && map && showTextures;
    const flat = mapped ? [255, 255, 255] : palette(texture);
    for (let tri = 0; tri < triPoly.length; ++tri) {
      const p = triPoly[tri];
      const c = colourBy === 'depth' ? depthColours[polyDepth[p]] : colourBy === 'leaf' ? leafColours[polyLeaf[p]] : flat;
      for (let j = 0; j < 9; j += 3) {
        array[tri * 9 + j] = c[0];
        array[tri * 9 + j + 1] = c[1];
        array[tri * 9 + j + 2] = c[2];
      }
    }
    colours.needsUpdate = true;
    mesh.material.map = mapped ? map : null;
    mesh.material.needsUpdate = true;
  }
  legend();
}

// ---- line points, collision volumes, the level's frame
function pointsObject() {
  const group = new THREE.Group();
  const ids = u32(D.points);
  const position = new Float32Array(ids.length * 3);
  ids.forEach((v, i) => position.set(vertices.subarray(v * 3, v * 3 + 3), i * 3));
  const pg = new THREE.BufferGeometry();
  pg.setAttribute('position', new THREE.BufferAttribute(position, 3));
  group.add(new THREE.Points(pg, new THREE.PointsMaterial({ color: 0xffe14d, size: 5, sizeAttenuation: false })));
  const ends = u32(D.lines);
  const lp = new Float32Array(ends.length * 3);
  ends.forEach((v, i) => lp.set(vertices.subarray(v * 3, v * 3 + 3), i * 3));
  const lg = new THREE.BufferGeometry();
  lg.setAttribute('position', new THREE.BufferAttribute(lp, 3));
  group.add(new THREE.LineSegments(lg, new THREE.LineBasicMaterial({ color: 0xffe14d })));
  return group;
}
function volumesObject() {
  const group = new THREE.Group();
  for (const volume of D.volumes) {
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(f32(volume.vertices), 3));
    g.setIndex(new THREE.BufferAttribute(u32(volume.triangles), 1));
    group.add(new THREE.Mesh(g, new THREE.MeshBasicMaterial({
      color: 0xff3b30, transparent: true, opacity: 0.28, depthWrite: false, side: THREE.DoubleSide })));
    group.add(new THREE.LineSegments(new THREE.EdgesGeometry(g, 1), new THREE.LineBasicMaterial({ color: 0xff6b60 })));
  }
  return group;
}
const points = pointsObject();
const volumes = volumesObject();
scene.add(points, volumes);
const frame = new THREE.Box3Helper(new THREE.Box3(boxMin, boxMax), 0x5a6470);
if (D.box) scene.add(frame);
const planesGroup = new THREE.Group();
scene.add(planesGroup);
// Buffers whose every triangle turns its back to the eye are not drawn, unless back faces or edges are shown.
let backs = false, wires = false;
scene.onBeforeRender = (_renderer, _scene, eye) => {
  const e = eye.matrixWorld.elements, at = [e[12], e[13], e[14]];
  for (const m of meshes) {
    const f = m.userData.facing;
    if (f === 0 || backs || wires) { m.visible = true; continue; }
    const k = (f - 1) >> 1, box = m.geometry.boundingBox;
    // Facing +axis: seen from the front only from above the lowest of the planes; -axis: from below the highest.
    m.visible = f % 2 === 1 ? at[k] > box.min.getComponent(k) : at[k] < box.max.getComponent(k);
  }
};

// ---- cameras
const orbit = new OrbitControls(camera, canvas);
orbit.addEventListener('change', () => draw());
const directions = {
  iso: new THREE.Vector3(0.55, -0.75, 0.5),
  top: new THREE.Vector3(0, -1e-4, 1),  // a hair off the vertical keeps screen up along +y
  front: new THREE.Vector3(0, -1, 0),   // looking along +y
  side: new THREE.Vector3(1, 0, 0),     // looking along -x
  back: new THREE.Vector3(0, 1, 0),     // looking along -y
};
function resetView(name) {
  const dir = (directions[name] || directions.iso).clone().normalize();
  const distance = radius / Math.sin(THREE.MathUtils.degToRad(camera.fov / 2)) * 1.05;
  camera.position.copy(centre).addScaledVector(dir, distance);
  camera.near = Math.max(distance - radius * 1.5, distance * 1e-4);
  camera.far = distance + radius * 4;
  camera.updateProjectionMatrix();
  orbit.target.copy(centre);
  orbit.update();
  movingUntil = 0;  // a jump, not a movement: drawn in full at once
  camera.lookAt(centre);
  draw();
}

// A camera anywhere, inside the level too, looking at a given point.
function placeEye([x, y, z, tx, ty, tz]) {
  camera.position.set(x, y, z);
  camera.near = radius * 1e-3;
  camera.far = camera.position.distanceTo(centre) + radius * 4;
  camera.updateProjectionMatrix();
  orbit.target.set(tx, ty, tz);
  camera.lookAt(orbit.target);
  draw();
}

// Fly: W A S D along the view, Q and E down and up, the mouse drag turns (orbit is off meanwhile).
const keys = new Set();
let flying = false;
window.addEventListener('keydown', (e) => { if (flying) { keys.add(e.key.toLowerCase()); tick(); } });
window.addEventListener('keyup', (e) => keys.delete(e.key.toLowerCase()));
let dragging = null;
canvas.addEventListener('pointerdown', (e) => { if (flying) dragging = [e.clientX, e.clientY]; });
window.addEventListener('pointerup', () => { dragging = null; });
window.addEventListener('pointermove', (e) => {
  if (!flying || !dragging) return;
  const dx = e.clientX - dragging[0], dy = e.clientY - dragging[1];
  dragging = [e.clientX, e.clientY];
  const forward = new THREE.Vector3();
  camera.getWorldDirection(forward);
  const yaw = Math.atan2(forward.y, forward.x) - dx * 0.005;
  const pitch = THREE.MathUtils.clamp(Math.asin(THREE.MathUtils.clamp(forward.z, -1, 1)) - dy * 0.005, -1.5, 1.5);
  const look = new THREE.Vector3(Math.cos(pitch) * Math.cos(yaw), Math.cos(pitch) * Math.sin(yaw), Math.sin(pitch));
  camera.lookAt(camera.position.clone().add(look));
  moved();
  draw();
});
let lastTick = 0;
function tick() {
  if (!flying || keys.size === 0) { lastTick = 0; return; }
  const now = performance.now();
  const dt = lastTick ? Math.min((now - lastTick) / 1000, 0.1) : 1 / 60;
  lastTick = now;
  const speed = radius * 0.6 * dt * (keys.has('shift') ? 4 : 1);
  const forward = new THREE.Vector3();
  camera.getWorldDirection(forward);
  const right = forward.clone().cross(camera.up).normalize();
  if (keys.has('w')) camera.position.addScaledVector(forward, speed);
  if (keys.has('s')) camera.position.addScaledVector(forward, -speed);
  if (keys.has('d')) camera.position.addScaledVector(right, speed);
  if (keys.has('a')) camera.position.addScaledVector(right, -speed);
  if (keys.has('e')) camera.position.z += speed;
  if (keys.has('q')) camera.position.z -= speed;
  moved();
  draw();
  requestAnimationFrame(tick);
}
function setFlying(on) {
  flying = on;
  orbit.enabled = !on;
  if (!on) {
    const forward = new THREE.Vector3();
    camera.getWorldDirection(forward);
    orbit.target.copy(camera.position).addScaledVector(forward, radius);
    orbit.update();
  }
  document.getElementById('mode').textContent = on ? 'Orbit' : 'Fly (WASD)';
}

// ---- the BSP path of a clicked polygon, and its splitting planes clipped to each node's region
const slotNames = { 6: ['on plane'], 8: ['front', 'on plane', 'on plane, facing against', 'back'],
  9: ['front', 'on plane', 'back'], 11: ['front', 'back'] };
// The side of a node's plane on which slot s lies: 1 in front, -1 behind, 0 in the plane.
function sideOf(type, slot) {
  if (type === 8) return [1, 0, 0, -1][slot];
  if (type === 9) return [1, 0, -1][slot];
  if (type === 11) return [1, -1][slot];
  return 0;
}
function planeOf(n) {
  const i = nodePlane[n];
  if (i < 0 || i * 4 + 3 >= planes.length) return null;
  return [planes[i * 4], planes[i * 4 + 1], planes[i * 4 + 2], planes[i * 4 + 3]];
}
// Keeps the part of a convex polygon where a·x + b·y + c·z + d has the sign `keep` (or is 0).
function clip(poly, [a, b, c, d], keep) {
  const out = [];
  const value = (p) => keep * (a * p.x + b * p.y + c * p.z + d);
  for (let i = 0; i < poly.length; ++i) {
    const p = poly[i], q = poly[(i + 1) % poly.length];
    const vp = value(p), vq = value(q);
    if (vp >= 0) out.push(p);
    if ((vp >= 0) !== (vq >= 0)) out.push(p.clone().lerp(q, vp / (vp - vq)));
  }
  return out;
}
// The plane inside the level's box (a little larger, so that the box's own faces show too).
function planeInBox(plane) {
  const n = new THREE.Vector3(plane[0], plane[1], plane[2]);
  const length = n.length();
  if (!(length > 0)) return [];
  const origin = n.clone().multiplyScalar(-plane[3] / (length * length));
  const u = new THREE.Vector3().crossVectors(n, Math.abs(n.x) < 0.9 * length ? new THREE.Vector3(1, 0, 0)
    : new THREE.Vector3(0, 1, 0)).normalize();
  const w = new THREE.Vector3().crossVectors(n, u).normalize();
  const far = origin.distanceTo(centre) + radius * 4;
  let poly = [[1, 1], [-1, 1], [-1, -1], [1, -1]].map(([s, t]) =>
    origin.clone().addScaledVector(u, s * far).addScaledVector(w, t * far));
  const grow = radius * 0.02;
  for (let k = 0; k < 3; ++k) {
    const lo = [0, 0, 0, -(boxMin.getComponent(k) - grow)], hi = [0, 0, 0, boxMax.getComponent(k) + grow];
    lo[k] = 1, hi[k] = -1;
    poly = clip(clip(poly, lo, 1), hi, 1);
  }
  return poly;
}
function showPath(p) {
  while (planesGroup.children.length) {
    const child = planesGroup.children.pop();
    child.geometry.dispose();
    child.material.dispose();
  }
  const list = document.getElementById('path');
  if (p === null) {
    list.textContent = 'Click a polygon to see its path from the root of the tree.';
    status.pick = { polygon: -1, path: [] };
    return;
  }
  const chain = [];
  for (let n = polyNode[p], slot = polySlot[p]; n >= 0; slot = nodeSlot[n], n = nodeParent[n])
    chain.push({ node: n, slot });
  chain.reverse();
  const tex = D.textures[polyTexture[p]];
  const lines = [`polygon ${p} \u00b7 ${tex.name || '(no texture)'} \u00b7 depth ${polyDepth[p]}`];
  const path = [];
  const region = [];  // the half-spaces of the nodes above, as [plane, side]
  chain.forEach(({ node, slot }, k) => {
    const plane = planeOf(node);
    const type = nodeType[node];
    const values = plane ? plane.map((v) => +v.toPrecision(6)) : null;
    path.push({ depth: nodeDepth[node], plane: nodePlane[node], values, type, slot });
    lines.push(`depth ${nodeDepth[node]} \u00b7 Node${type.toString(16).toUpperCase()} \u00b7 plane ${nodePlane[node]}` +
      (values ? ` (${values.join(', ')})` : ' (not in the pool)') + ` \u00b7 ${(slotNames[type] || [])[slot] || 'slot ' + slot}`);
    if (!plane) return;
    let poly = planeInBox(plane);
    for (const [above, side] of region) if (side !== 0) poly = clip(poly, above, side);
    if (poly.length >= 3) {
      const c = ramp(maxDepth ? nodeDepth[node] / maxDepth : 0).map((v) => v / 255);
      const colour = new THREE.Color(c[0], c[1], c[2]);
      const g = new THREE.BufferGeometry().setFromPoints(poly);
      g.setIndex(poly.slice(2).flatMap((_, i) => [0, i + 1, i + 2]));
      // Pushed back in depth: where a plane runs along the polygons in it, the polygons stay in front.
      planesGroup.add(new THREE.Mesh(g, new THREE.MeshBasicMaterial({ color: colour, transparent: true,
        opacity: 0.22, side: THREE.DoubleSide, depthWrite: false, polygonOffset: true, polygonOffsetFactor: 2,
        polygonOffsetUnits: 2 })));
      planesGroup.add(new THREE.LineLoop(new THREE.BufferGeometry().setFromPoints(poly),
        new THREE.LineBasicMaterial({ color: colour })));
    }
    region.push([plane, sideOf(type, slot)]);
  });
  if (chain.length === 0) lines.push('no plane node above it');
  list.textContent = lines.join('\n');
  status.pick = { polygon: p, texture: tex.name, depth: polyDepth[p], path };
}
const raycaster = new THREE.Raycaster();
function pickAt(x, y) {
  const rect = canvas.getBoundingClientRect();
  const ndc = new THREE.Vector2((x / rect.width) * 2 - 1, -(y / rect.height) * 2 + 1);
  raycaster.setFromCamera(ndc, camera);
  const visible = meshes.filter((m) => m.geometry.drawRange.count > 0);
  const hit = raycaster.intersectObjects(visible, false)[0];
  showPath(hit ? hit.object.userData.triPoly[hit.faceIndex] : null);
  report();
  draw();
}
let downAt = null;
canvas.addEventListener('pointerdown', (e) => { downAt = [e.offsetX, e.offsetY]; });
canvas.addEventListener('pointerup', (e) => {
  // A click, not the end of a drag.
  if (downAt && Math.hypot(e.offsetX - downAt[0], e.offsetY - downAt[1]) < 4) pickAt(e.offsetX, e.offsetY);
  downAt = null;
});

// ---- toggles and the depth limit
const toggles = {
  volumes: (on) => { volumes.visible = on; },
  points: (on) => { points.visible = on; },
  wire: (on) => { wires = on; for (const m of meshes) m.material.wireframe = on; },
  back: (on) => { backs = on; for (const m of meshes) { m.material.side = on ? THREE.DoubleSide : THREE.FrontSide; m.material.needsUpdate = true; } },
  planes: (on) => { planesGroup.visible = on; },
};
function setDepth(limit) {
  for (const m of meshes) {
    const ends = m.userData.endOfDepth;
    m.geometry.setDrawRange(0, ends[Math.min(Math.max(limit, 0), maxDepth + 1)] * 3);
  }
  document.getElementById('depth-value').textContent = limit >= maxDepth ? `all (${maxDepth})` : String(limit);
  draw();
}

// ---- the panels
function legend() {
  const box = document.getElementById('legend');
  box.replaceChildren();
  const row = (colour, text) => {
    const line = document.createElement('div');
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = colour;
    line.append(swatch, text);
    box.append(line);
  };
  const css = (c) => `rgb(${c.map((v) => Math.round(v)).join(',')})`;
  if (colourBy === 'texture') {
    D.textures.forEach((t, i) => {
      if (!t.polygons) return;
      row(css(t.colour), `${t.name || '(no texture)'} (${t.polygons})${t.image ? '' : D.texturesDir !== null ? ' \u2014 no file' : ''}`);
    });
  } else if (colourBy === 'depth') {
    for (let d = 0; d <= maxDepth; d += Math.max(1, Math.ceil(maxDepth / 8)))
      row(css(ramp(maxDepth ? d / maxDepth : 0)), `depth ${d}`);
    if (maxDepth % Math.max(1, Math.ceil(maxDepth / 8)) !== 0) row(css(ramp(1)), `depth ${maxDepth}`);
  } else {
    box.append(`${status.leaves} leaves, each its own colour`);
  }
  if (D.missing.length) {
    const note = document.createElement('div');
    note.className = 'missing';
    note.textContent = `No file in ${D.texturesDir} for: ${D.missing.join(', ')}`;
    box.append(note);
  }
}
function setupPanels() {
  const size = boxMax.clone().sub(boxMin);
  const fmt = (v) => +v.toPrecision(5);
  document.getElementById('title').textContent = D.name;
  document.getElementById('facts').textContent =
    `${polygonCount} polygons \u00b7 ${triangleTotal} triangles \u00b7 ${nodeParent.length} plane nodes, depth ${maxDepth}\n` +
    (D.box ? `size ${fmt(size.x)} \u00d7 ${fmt(size.y)} \u00d7 ${fmt(size.z)} units (x \u00d7 y \u00d7 z)\n` +
      `from (${D.box.min.map(fmt).join(', ')}) to (${D.box.max.map(fmt).join(', ')})` : 'no vertices');
  const colourSelect = document.getElementById('colour');
  colourSelect.value = colourBy;
  colourSelect.addEventListener('change', () => { colourBy = colourSelect.value; paint(); draw(); });
  for (const name of Object.keys(toggles)) {
    const input = document.getElementById('t-' + name);
    input.addEventListener('change', () => { toggles[name](input.checked); draw(); });
  }
  const slider = document.getElementById('depth');
  slider.max = String(maxDepth);
  slider.addEventListener('input', () => setDepth(Number(slider.value)));
  document.getElementById('reset').addEventListener('click', () => { setFlying(false); resetView('iso'); });
  document.getElementById('mode').addEventListener('click', () => setFlying(!flying));
  if (settings.hud === '0') document.body.classList.add('bare');
}

// ---- drawing
// While the camera moves, a large level is drawn at half the resolution, which a software renderer keeps
// smooth; a moment after it stops, the picture is drawn again in full.
const kMovingTriangles = 200000;
let drawQueued = false;
let movingUntil = 0;
function moved() {
  if (triangleTotal < kMovingTriangles) return;
  movingUntil = performance.now() + 200;
  setTimeout(() => draw(), 250);
}
orbit.addEventListener('change', moved);
function draw() {
  if (drawQueued) return;
  drawQueued = true;
  requestAnimationFrame(() => {
    drawQueued = false;
    const ratio = performance.now() < movingUntil ? 0.5 : 1;
    const width = canvas.clientWidth, height = canvas.clientHeight;
    if (canvas.width !== Math.floor(width * ratio) || canvas.height !== Math.floor(height * ratio)) {
      renderer.setPixelRatio(ratio);
      renderer.setSize(width, height, false);
      camera.aspect = width / Math.max(height, 1);
      camera.updateProjectionMatrix();
    }
    renderer.render(scene, camera);
    if (!status.ready && pending === 0) becomeReady();
  });
}
window.addEventListener('resize', () => draw());

function becomeReady() {
  if (settings.pick) {
    const [x, y] = settings.pick.split(',').map(Number);
    pickAt(x, y);
  }
  status.external = performance.getEntriesByType('resource').filter((e) => !/^(data|blob):/.test(e.name)).length;
  status.loadMs = Math.round(performance.now() - started);
  status.ready = true;
  report();
  document.body.dataset.ready = '1';
}

setupPanels();
paint();
for (const [name, apply] of Object.entries(toggles)) {
  const on = name === 'planes' ? settings.planes !== '0' : settings[name] === '1';
  document.getElementById('t-' + name).checked = on;
  apply(on);
}
const startDepth = settings.depth !== undefined ? Number(settings.depth) : maxDepth;
document.getElementById('depth').value = String(startDepth);
setDepth(startDepth);
showPath(null);
resetView(settings.view);
const eye = (settings.eye || '').split(',').map(Number);
if (eye.length === 6 && eye.every(Number.isFinite)) placeEye(eye);
if (Number(settings.bench) > 0) bench(Number(settings.bench));
report();

function bench(frames) {
  const width = canvas.clientWidth, height = canvas.clientHeight;
  renderer.setSize(width, height, false);
  camera.aspect = width / Math.max(height, 1);
  camera.updateProjectionMatrix();
  const gl = renderer.getContext();
  const pixel = new Uint8Array(4);
  const finish = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  const setUp = performance.now();  // from the start of navigation: the page read, the data decoded, buffers made
  renderer.render(scene, camera);
  finish();
  const first = performance.now();
  const offset = camera.position.clone().sub(centre);
  for (let i = 0; i < frames; ++i) {
    camera.position.copy(centre).add(offset.clone().applyAxisAngle(new THREE.Vector3(0, 0, 1), (i + 1) * 0.05));
    camera.lookAt(centre);
    renderer.render(scene, camera);
    finish();
  }
  const end = performance.now();
  renderer.setPixelRatio(0.5);
  renderer.setSize(width, height, false);
  for (let i = 0; i < frames; ++i) {
    camera.position.copy(centre).add(offset.clone().applyAxisAngle(new THREE.Vector3(0, 0, 1), -(i + 1) * 0.05));
    camera.lookAt(centre);
    renderer.render(scene, camera);
    finish();
  }
  const halfEnd = performance.now();
  renderer.setPixelRatio(1);
  renderer.setSize(width, height, false);
  // Zoomed in: the eye at a quarter of the distance, so that much of the level is off screen.
  for (let i = 0; i < frames; ++i) {
    camera.position.copy(centre).add(offset.clone().multiplyScalar(0.25)
      .applyAxisAngle(new THREE.Vector3(0, 0, 1), (i + 1) * 0.05));
    camera.lookAt(centre);
    renderer.render(scene, camera);
    finish();
  }
  const closeEnd = performance.now();
  resetView(settings.view);
  pickAt(width / 2, height / 2);
  const picked = performance.now();
  status.bench = { meshes: meshes.length, setUpMs: Math.round(setUp), firstFrameMs: Math.round(first - setUp),
    frameMs: +((end - first) / frames).toFixed(1), movingFrameMs: +((halfEnd - end) / frames).toFixed(1),
    closeFrameMs: +((closeEnd - halfEnd) / frames).toFixed(1), pickMs: Math.round(picked - closeEnd) };
}
