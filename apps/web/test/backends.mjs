// Compares drawing a frame with the page's Canvas 2D calls and with a WebGL prototype, in
// headless chromium on a phone's viewport. The game's drawing calls of frames on the 16 x 12
// board right after a match (lightning, breaking tiles, sparks) are recorded as the program
// makes them, then replayed many times through each backend: once as the script's time alone
// and with a one-pixel read back after every frame, which waits for the frame to be rasterised
// (both backends defer that work past the script). The script pass also makes the tint copies
// and textures its first frames need.
//
// The WebGL side is a prototype for this comparison, not a renderer of the game: pictures are one
// texture each, tints are vertex colours, a run of draws of one picture is one draw call, texts
// are the same canvas blocks uploaded as textures once.
//
// usage: node backends.mjs   (after scripts/web --build-only)
import { PHONE, findPair, launch, serve, state, tapCell, until } from "./browser.mjs";

const REPLAYS = 60;

// Wraps the drawing hooks the page hands the program, to record one frame's calls on demand.
function recordFrames() {
  let factory;
  Object.defineProperty(window, "LumoraModule", {
    configurable: true,
    get: () => factory && ((options) => {
      const gfx = options.lumoraGfx;
      const urls = [];
      const rec = { gfx, urls, texts: new Map(), frames: [], want: 0, current: null };
      window.__recorder = rec;
      const wrapped = {};
      for (const name of Object.keys(gfx)) {
        wrapped[name] = (...args) => {
          if (name === "picture") {
            const id = gfx.picture(...args);
            urls[id] = args[0];
            return id;
          }
          if (name === "textBlock") rec.texts.set(args[0], args[1]);
          if (name === "begin") {
            if (rec.current) rec.frames.push(rec.current);
            rec.current = rec.want > rec.frames.length ? [] : null;
          }
          if (rec.current && name !== "measure") {
            rec.current.push([name, args.map((a) => (ArrayBuffer.isView(a) ? a.slice() : a))]);
          }
          return gfx[name](...args);
        };
      }
      return factory({ ...options, lumoraGfx: wrapped });
    }),
    set: (f) => { factory = f; },
  });
}

// In the page: replays the recorded frames through the page's own Canvas 2D calls and through
// the WebGL prototype; milliseconds per frame.
async function compare(replays) {
  const rec = window.__recorder;
  const frames = rec.frames;
  const canvas = document.getElementById("game");
  const W = canvas.width;
  const H = canvas.height;
  const texts = rec.texts;

  // Per frame: the script's time (the frame drawn, the rasterising left untimed after it) and
  // the whole time with the frame rasterised.
  const time = (drawFrame, flush) => {
    let script = 0;
    for (let i = 0; i < replays; i++) {
      const began = performance.now();
      drawFrame(frames[i % frames.length]);
      script += performance.now() - began;
      flush();
    }
    const began = performance.now();
    for (let i = 0; i < replays; i++) {
      drawFrame(frames[i % frames.length]);
      flush();
    }
    return { script: script / replays, raster: (performance.now() - began) / replays };
  };

  // Canvas 2D: the page's own calls, on its own canvas.
  const ctx2d = canvas.getContext("2d");
  const canvasFigures = time((f) => {
    for (const [name, args] of f) if (name !== "textBlock" && name !== "freeText") rec.gfx[name](...args);
  }, () => ctx2d.getImageData(0, 0, 1, 1));

  // WebGL prototype on a canvas of the same size.
  const glCanvas = document.createElement("canvas");
  glCanvas.width = W;
  glCanvas.height = H;
  const gl = glCanvas.getContext("webgl", { alpha: false, antialias: false, premultipliedAlpha: true });
  const vs = `attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 s;
    varying vec2 vt; varying vec4 vc;
    void main() { gl_Position = vec4(p.x * s.x - 1.0, 1.0 - p.y * s.y, 0.0, 1.0); vt = t; vc = c; }`;
  const fs = `precision mediump float; uniform sampler2D tex; varying vec2 vt; varying vec4 vc;
    void main() { vec4 k = texture2D(tex, vt); gl_FragColor = vec4(k.rgb * vc.rgb, k.a) * vc.a; }`;
  const shader = (type, src) => { const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
  const prog = gl.createProgram();
  gl.attachShader(prog, shader(gl.VERTEX_SHADER, vs));
  gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, fs));
  gl.linkProgram(prog);
  gl.useProgram(prog);
  const buf = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buf);
  const stride = 32;
  const attr = (name, size, offset) => {
    const at = gl.getAttribLocation(prog, name);
    gl.enableVertexAttribArray(at);
    gl.vertexAttribPointer(at, size, gl.FLOAT, false, stride, offset);
  };
  attr("p", 2, 0);
  attr("t", 2, 8);
  attr("c", 4, 16);
  gl.uniform2f(gl.getUniformLocation(prog, "s"), 2 / W, 2 / H);
  gl.enable(gl.BLEND);
  const upload = (source) => {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return t;
  };
  const white = document.createElement("canvas");
  white.width = white.height = 1;
  white.getContext("2d").fillRect(0, 0, 1, 1);
  white.getContext("2d").fillStyle = "#fff";
  white.getContext("2d").fillRect(0, 0, 1, 1);
  const plain = upload(white);
  const images = await Promise.all(rec.urls.map(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode().catch(() => null);
    return img.naturalWidth ? upload(img) : plain;
  }));
  const textTextures = new Map();
  const textTexture = (id) => {
    let t = textTextures.get(id);
    if (!t) {
      const spec = texts.get(id);
      const block = document.createElement("canvas");
      block.width = Math.max(1, spec.w);
      block.height = Math.max(1, spec.h);
      const c = block.getContext("2d");
      c.font = `bold ${spec.px}px "LumoraUI", sans-serif`;
      c.textBaseline = "top";
      for (const [text, x, y, r, g, b, a] of spec.pieces) {
        c.fillStyle = `rgba(${r},${g},${b},${a})`;
        c.fillText(text, x, y);
      }
      t = upload(block);
      textTextures.set(id, t);
    }
    return t;
  };

  const verts = new Float32Array(6 * 8 * 8192);
  let n = 0;
  let texture = null;
  let additive = false;
  let ox = 0;
  let oy = 0;
  const flushBatch = () => {
    if (!n) return;
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.blendFunc(additive ? gl.ONE : gl.ONE, additive ? gl.ONE : gl.ONE_MINUS_SRC_ALPHA);
    gl.bufferData(gl.ARRAY_BUFFER, verts.subarray(0, n * 8), gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, n);
    n = 0;
  };
  const use = (t, add) => {
    if (t !== texture || add !== additive || n > verts.length / 8 - 6) flushBatch();
    texture = t;
    additive = add;
  };
  const vertex = (x, y, u, v, r, g, b, a) => {
    const o = n * 8;
    verts[o] = x + ox; verts[o + 1] = y + oy; verts[o + 2] = u; verts[o + 3] = v;
    verts[o + 4] = r; verts[o + 5] = g; verts[o + 6] = b; verts[o + 7] = a;
    n++;
  };
  const quad = (t, add, sx, sy, sw, sh, dx, dy, dw, dh, r, g, b, a, angle, flip) => {
    use(t, add);
    const cx = dx + dw / 2;
    const cy = dy + dh / 2;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    const u0 = flip & 1 ? sx + sw : sx;
    const u1 = flip & 1 ? sx : sx + sw;
    const v0 = flip & 2 ? sy + sh : sy;
    const v1 = flip & 2 ? sy : sy + sh;
    const corner = (px, py, u, v) => {
      const x = px * dw / 2;
      const y = py * dh / 2;
      vertex(cx + x * cos - y * sin, cy + x * sin + y * cos, u, v, r, g, b, a);
    };
    corner(-1, -1, u0, v0); corner(1, -1, u1, v0); corner(1, 1, u1, v1);
    corner(-1, -1, u0, v0); corner(1, 1, u1, v1); corner(-1, 1, u0, v1);
  };
  const glDraw = {
    begin(vx, vy, vw, vh, cw, ch) {
      gl.viewport(0, 0, cw, ch);
      gl.disable(gl.SCISSOR_TEST);
      gl.clearColor(10 / 255, 12 / 255, 26 / 255, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.enable(gl.SCISSOR_TEST);
      gl.scissor(vx, ch - vy - vh, vw, vh);
      ox = vx;
      oy = vy;
    },
    draw(id, sx, sy, sw, sh, dx, dy, dw, dh, r, g, b, a, angle, flags) {
      if (!(a > 0)) return;
      quad(images[id], (flags & 4) !== 0, sx, sy, sw, sh, dx, dy, dw, dh, r, g, b, Math.min(1, a), angle, flags & 3);
    },
    fill(x, y, w, h, r, g, b, a) {
      quad(plain, false, 0, 0, 1, 1, x, y, w, h, r, g, b, Math.min(1, a), 0, 0);
    },
    mesh(id, v, indices, add) {
      use(id >= 0 ? images[id] : plain, !!add);
      for (let t = 0; t + 2 < indices.length; t += 3) {
        if (n > verts.length / 8 - 3) { flushBatch(); use(texture, additive); }
        for (let k = 0; k < 3; k++) {
          const i = indices[t + k] * 8;
          vertex(v[i], v[i + 1], v[i + 6], v[i + 7], v[i + 2], v[i + 3], v[i + 4], Math.min(1, v[i + 5]));
        }
      }
    },
    drawText(id, x, y, w, h, alpha, shadow, sx, sy, sw, sh, shadowAlpha) {
      if (!texts.has(id)) return;
      const t = textTexture(id);
      if (shadow && shadowAlpha > 0) quad(t, false, 0, 0, 1, 1, sx, sy, sw, sh, 0, 0, 0, Math.min(1, shadowAlpha), 0, 0);
      quad(t, false, 0, 0, 1, 1, x, y, w, h, 1, 1, 1, Math.min(1, alpha), 0, 0);
    },
  };
  const pixel = new Uint8Array(4);
  const webglFigures = time((f) => {
    for (const [name, args] of f) if (glDraw[name]) glDraw[name](...args);
    flushBatch();
  }, () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel));

  const calls = frames.reduce((k, f) => k + f.length, 0) / frames.length;
  return { frames: frames.length, calls, canvas: canvasFigures, webgl: webglFigures,
    renderer: gl.getParameter(gl.VERSION) };
}

const server = await serve();
const browser = await launch();
try {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  await context.addInitScript(recordFrames);
  const page = await context.newPage();
  await page.goto(`${server.url}?seed=7&level=19`);
  await page.waitForFunction(() => window.lumora && window.lumora.firstFrameMs !== null, null, { timeout: 20000 });
  await until(page, (s) => s.rows === 16 && s.cols === 12 && s.isPlaying, "the 16 x 12 board");
  await page.waitForTimeout(1000);
  for (let m = 0; m < 3; m++) {
    const pair = findPair((await state(page)).board);
    if (!pair) break;
    await tapCell(page, pair[0]);
    await tapCell(page, pair[1]);
    await page.evaluate(() => { window.__recorder.want = window.__recorder.frames.length + 4; });
    await page.waitForFunction(() => window.__recorder.frames.length >= window.__recorder.want);
    await page.waitForTimeout(700);
  }
  const r = await page.evaluate(compare, REPLAYS);
  const ms = (x) => `${x.toFixed(2)} ms`;
  console.log(`${r.frames} recorded frames after a match, ${r.calls.toFixed(0)} drawing calls a frame; ` +
    `${REPLAYS} replays each (${r.renderer})`);
  console.log(`Canvas 2D: script ${ms(r.canvas.script)}, with the frame rasterised ${ms(r.canvas.raster)}`);
  console.log(`WebGL prototype: script ${ms(r.webgl.script)}, with the frame rasterised ${ms(r.webgl.raster)}`);
  await context.close();
} finally {
  await browser.close();
  server.close();
}
