// The page's half of the browser build: it sizes the canvas to the device's pixels, runs the
// game's frames on animation frames, draws what the program asks for with Canvas 2D, passes the
// primary pointer and the page's visibility to the program, and keeps the preference store in
// localStorage. window.lumora is a read-only debug hook for tests and the console.

const FONT_FAMILY = '"LumoraUI", "DejaVu Sans", "Verdana", sans-serif';
const BAR_COLOR = "#0a0c1a";

const canvas = document.getElementById("game");
const ctx = canvas.getContext("2d", { alpha: false });
const noticeBox = document.getElementById("notice");

const byte = (v) => Math.max(0, Math.min(255, Math.round(v * 255)));

// --- Pictures ---

const pictures = [];
const pictureIds = new Map();
let picturesPending = 0;
// Pictures packed into a sprite sheet: url -> { sheet, x, y } from the asset list; the sheets'
// images by their own url, each loaded once for all its pictures.
const inSheet = new Map();
const sheets = new Map();

function loadImage(url) {
  let load = sheets.get(url);
  if (!load) {
    const img = new Image();
    img.src = url;
    load = img.decode().then(() => img);
    sheets.set(url, load);
  }
  return load;
}

// A picture is an image and the rectangle of it that is the picture (all of it, or its cell of
// a sheet).
function loadPicture(url) {
  const entry = { img: null, ready: false, x: 0, y: 0, w: 1, h: 1, tints: new Map() };
  const place = inSheet.get(url);
  picturesPending++;
  loadImage(place ? place.sheet : url).then((img) => {
    entry.img = img;
    entry.x = place ? place.x : 0;
    entry.y = place ? place.y : 0;
    entry.w = place ? place.w : img.naturalWidth;
    entry.h = place ? place.h : img.naturalHeight;
    entry.ready = true;
    picturesPending--;
  }, () => {
    picturesPending--;
    console.error(`lumora: cannot load ${url}`);
  });
  return entry;
}

// Canvas 2D cannot tint a picture while drawing it, so each colour a picture is drawn in gets
// a copy of its own, multiplied once; "white" is the flash's all-white copy. Colours are kept
// to steps of 8 (of 255), so the sparks' many hues share a few dozen copies. Gives the image to
// draw from and where the picture starts in it.
const TINT_STEP = 8;
const TINT_COPIES = 128;
const TINT_COPIES_PER_FRAME = 2;
let tintsThisFrame = 0;
function tinted(entry, r, g, b, white) {
  if (!white && r >= 252 && g >= 252 && b >= 252) return [entry.img, entry.x, entry.y];
  const q = (v) => Math.min(255, Math.round(v / TINT_STEP) * TINT_STEP);
  if (!white) [r, g, b] = [q(r), q(g), q(b)];
  const key = white ? "white" : (r << 16) | (g << 8) | b;
  let copy = entry.tints.get(key);
  if (copy) return [copy, 0, 0];
  // Making copies is what makes a frame slow (a burst of sparks asks for a dozen new hues at
  // once), so a frame makes a few; a colour past them is drawn, for a frame or two, in the
  // nearest colour the picture already has.
  if (!white && tintsThisFrame >= TINT_COPIES_PER_FRAME) {
    inexact = true;
    let best = null;
    let distance = Infinity;
    for (const [k, c] of entry.tints) {
      if (k === "white") continue;
      const d = ((k >> 16) - r) ** 2 + (((k >> 8) & 255) - g) ** 2 + ((k & 255) - b) ** 2;
      if (d < distance) [best, distance] = [c, d];
    }
    return best ? [best, 0, 0] : [entry.img, entry.x, entry.y];
  }
  tintsThisFrame++;
  if (entry.tints.size >= TINT_COPIES) entry.tints.delete(entry.tints.keys().next().value);
  copy = document.createElement("canvas");
  copy.width = entry.w;
  copy.height = entry.h;
  const c = copy.getContext("2d");
  const picture = () => c.drawImage(entry.img, entry.x, entry.y, entry.w, entry.h, 0, 0, entry.w, entry.h);
  picture();
  c.globalCompositeOperation = white ? "source-in" : "multiply";
  c.fillStyle = white ? "#fff" : `rgb(${r},${g},${b})`;
  c.fillRect(0, 0, entry.w, entry.h);
  if (!white) {
    c.globalCompositeOperation = "destination-in";
    picture();
  }
  entry.tints.set(key, copy);
  return [copy, 0, 0];
}

// --- Text ---

const measurer = document.createElement("canvas").getContext("2d");
const widths = new Map();
const texts = new Map();

function fontAt(pixels) {
  return `bold ${pixels}px ${FONT_FAMILY}`;
}

function measure(text, pixels) {
  const key = pixels + "\u001f" + text;
  let w = widths.get(key);
  if (w === undefined) {
    if (widths.size > 4096) widths.clear();
    measurer.font = fontAt(pixels);
    w = Math.ceil(measurer.measureText(text).width);
    widths.set(key, w);
  }
  return w;
}

function renderBlock(spec) {
  const block = document.createElement("canvas");
  block.width = Math.max(1, spec.w);
  block.height = Math.max(1, spec.h);
  const c = block.getContext("2d");
  c.font = fontAt(spec.px);
  c.textBaseline = "top";
  for (const [text, x, y, r, g, b, a] of spec.pieces) {
    c.fillStyle = `rgba(${r},${g},${b},${a})`;
    c.fillText(text, x, y + Math.round(spec.px * 0.08));
  }
  return block;
}

function textBlock(id, spec) {
  texts.set(id, { spec, block: renderBlock(spec), shadow: null });
}

// A canvas whose memory the browser reclaimed (a phone short of memory, a GPU reset) comes back
// blank: the next frame draws the scene again anyway, and the copies made from pictures and
// text are made again from what they were made of.
function restoreCopies() {
  for (const entry of pictures) entry.tints.clear();
  for (const entry of texts.values()) {
    entry.block = renderBlock(entry.spec);
    entry.shadow = null;
  }
}

function shadowOf(entry) {
  if (!entry.shadow) {
    const s = document.createElement("canvas");
    s.width = entry.block.width;
    s.height = entry.block.height;
    const c = s.getContext("2d");
    c.drawImage(entry.block, 0, 0);
    c.globalCompositeOperation = "source-in";
    c.fillStyle = "#000";
    c.fillRect(0, 0, s.width, s.height);
    entry.shadow = s;
  }
  return entry.shadow;
}

// --- Drawing, as the program calls it: rectangles in view pixels ---

let clipped = false;
// Set while a frame is drawn without a picture that is still loading or in a stand-in colour;
// the program then draws that frame again.
let inexact = false;

const gfx = {
  begin(vx, vy, vw, vh, cw, ch) {
    tintsThisFrame = 0;
    inexact = false;
    if (clipped) ctx.restore();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = "source-over";
    ctx.fillStyle = BAR_COLOR;
    ctx.fillRect(0, 0, cw, ch);
    ctx.save();
    ctx.beginPath();
    ctx.rect(vx, vy, vw, vh);
    ctx.clip();
    ctx.translate(vx, vy);
    clipped = true;
  },
  picture(url) {
    let id = pictureIds.get(url);
    if (id === undefined) {
      id = pictures.push(loadPicture(url)) - 1;
      pictureIds.set(url, id);
    }
    return id;
  },
  draw(id, sx, sy, sw, sh, dx, dy, dw, dh, r, g, b, a, angle, flags) {
    const entry = pictures[id];
    if (entry && !entry.ready) inexact = true;
    if (!entry || !entry.ready || !(a > 0) || !(sw > 0) || !(sh > 0)) return;
    const add = (flags & 4) !== 0;
    const [source, ox, oy] = tinted(entry, byte(r), byte(g), byte(b), add);
    ctx.globalAlpha = Math.min(1, a);
    ctx.globalCompositeOperation = add ? "lighter" : "source-over";
    const W = entry.w;
    const H = entry.h;
    if (angle === 0 && (flags & 3) === 0) {
      ctx.drawImage(source, ox + sx * W, oy + sy * H, sw * W, sh * H, dx, dy, dw, dh);
    } else {
      ctx.save();
      ctx.translate(dx + dw / 2, dy + dh / 2);
      ctx.rotate(angle);
      ctx.scale(flags & 1 ? -1 : 1, flags & 2 ? -1 : 1);
      ctx.drawImage(source, ox + sx * W, oy + sy * H, sw * W, sh * H, -dw / 2, -dh / 2, dw, dh);
      ctx.restore();
    }
    ctx.globalCompositeOperation = "source-over";
  },
  fill(x, y, w, h, r, g, b, a) {
    ctx.globalAlpha = 1;
    ctx.fillStyle = `rgba(${byte(r)},${byte(g)},${byte(b)},${Math.min(1, a)})`;
    ctx.fillRect(x, y, w, h);
  },
  // Vertices: x, y, r, g, b, a, u, v. Plain triangles take their first corner's colour; a
  // textured one is the picture mapped onto it through the affine map its three corners fix.
  mesh(id, v, indices, add) {
    const entry = id >= 0 ? pictures[id] : null;
    if (id >= 0 && (!entry || !entry.ready)) {
      inexact = true;
      return;
    }
    ctx.globalCompositeOperation = add ? "lighter" : "source-over";
    for (let t = 0; t + 2 < indices.length; t += 3) {
      const i0 = indices[t] * 8;
      const i1 = indices[t + 1] * 8;
      const i2 = indices[t + 2] * 8;
      const a = v[i0 + 5];
      if (!(a > 0)) continue;
      ctx.beginPath();
      ctx.moveTo(v[i0], v[i0 + 1]);
      ctx.lineTo(v[i1], v[i1 + 1]);
      ctx.lineTo(v[i2], v[i2 + 1]);
      ctx.closePath();
      if (!entry) {
        ctx.globalAlpha = 1;
        ctx.fillStyle = `rgba(${byte(v[i0 + 2])},${byte(v[i0 + 3])},${byte(v[i0 + 4])},${a})`;
        ctx.fill();
        continue;
      }
      const du1 = v[i1 + 6] - v[i0 + 6], dv1 = v[i1 + 7] - v[i0 + 7];
      const du2 = v[i2 + 6] - v[i0 + 6], dv2 = v[i2 + 7] - v[i0 + 7];
      const det = du1 * dv2 - du2 * dv1;
      if (Math.abs(det) < 1e-9) continue;
      const dx1 = v[i1] - v[i0], dy1 = v[i1 + 1] - v[i0 + 1];
      const dx2 = v[i2] - v[i0], dy2 = v[i2 + 1] - v[i0 + 1];
      const ma = (dx1 * dv2 - dx2 * dv1) / det;
      const mc = (du1 * dx2 - du2 * dx1) / det;
      const mb = (dy1 * dv2 - dy2 * dv1) / det;
      const md = (du1 * dy2 - du2 * dy1) / det;
      const me = v[i0] - ma * v[i0 + 6] - mc * v[i0 + 7];
      const mf = v[i0 + 1] - mb * v[i0 + 6] - md * v[i0 + 7];
      ctx.save();
      ctx.clip();
      ctx.transform(ma, mb, mc, md, me, mf);
      ctx.globalAlpha = Math.min(1, a);
      const [source, ox, oy] = tinted(entry, byte(v[i0 + 2]), byte(v[i0 + 3]), byte(v[i0 + 4]), false);
      ctx.drawImage(source, ox, oy, entry.w, entry.h, 0, 0, 1, 1);
      ctx.restore();
    }
    ctx.globalCompositeOperation = "source-over";
  },
  measure,
  textBlock,
  drawText(id, x, y, w, h, alpha, shadow, sx, sy, sw, sh, shadowAlpha) {
    const entry = texts.get(id);
    if (!entry) return;
    ctx.globalCompositeOperation = "source-over";
    if (shadow && shadowAlpha > 0) {
      ctx.globalAlpha = Math.min(1, shadowAlpha);
      ctx.drawImage(shadowOf(entry), sx, sy, sw, sh);
    }
    ctx.globalAlpha = Math.min(1, alpha);
    ctx.drawImage(entry.block, x, y, w, h);
    ctx.globalAlpha = 1;
  },
  freeText(id) {
    texts.delete(id);
  },
  // The test ads, drawn after the game: canvas pixels over the whole canvas, bars included.
  inexact() {
    return inexact;
  },
  overlay() {
    if (clipped) ctx.restore();
    clipped = false;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = "source-over";
  },
  // One line filling the box's height, shrunk to fit its width.
  label(text, x, y, w, h, r, g, b, a, centre) {
    const px = Math.max(6, Math.round(h * 0.9));
    const k = Math.min(1, w / Math.max(1, measure(text, px)));
    const size = Math.max(1, Math.floor(px * k));
    ctx.globalAlpha = 1;
    ctx.font = fontAt(size);
    ctx.textBaseline = "middle";
    ctx.textAlign = centre ? "center" : "left";
    ctx.fillStyle = `rgba(${byte(r)},${byte(g)},${byte(b)},${Math.min(1, a)})`;
    ctx.fillText(text, centre ? x + w / 2 : x, y + h / 2 + size * 0.04);
    ctx.textAlign = "left";
  },
};

// --- Sound ---

// Web Audio: the context starts suspended and the first touch (or click, or key) resumes it, as
// browsers require. Each source the program names has a main sound and any number of
// one-shots beside it; a muted source plays on at level 0. Clips are fetched and decoded on
// first use; an effect whose clip arrives late, or that is asked for while the context is not
// running, is dropped (it belongs to a moment that has passed), a looping one starts anyway.
const sound = (() => {
  const Context = window.AudioContext || window.webkitAudioContext;
  const audio = Context ? new Context() : null;
  const buffers = new Map();
  const sources = new Map();
  let wanted = true;

  const buffer = (url) => {
    let p = buffers.get(url);
    if (!p) {
      p = fetch(url).then((r) => {
        if (!r.ok) throw new Error(`${r.status}`);
        return r.arrayBuffer();
      }).then((data) => audio.decodeAudioData(data)).catch((e) => {
        console.warn(`lumora: cannot play ${url}: ${e}`);
        return null;
      });
      buffers.set(url, p);
    }
    return p;
  };
  const entry = (id) => {
    let e = sources.get(id);
    if (!e) {
      e = { main: null, pending: null, shots: new Set(), muted: false, deferred: null };
      sources.set(id, e);
    }
    return e;
  };
  const level = (e, s) => { s.gain.gain.value = e.muted ? 0 : s.volume; };
  const halt = (s) => { try { s.node.stop(); } catch (err) { /* not started */ } };
  // Loops asked for while the context was not running start now.
  const resumed = () => {
    for (const [id, e] of sources) {
      if (!e.deferred || audio.state !== "running") continue;
      const [url, volume] = e.deferred;
      e.deferred = null;
      api.play(id, url, volume, 1, 0, e.muted);
    }
  };
  const api = {
    play(id, url, volume, loop, oneShot, muted) {
      if (!audio) return;
      const e = entry(id);
      e.muted = !!muted;
      if (audio.state !== "running") {
        // Fetched and started once the player has touched the page: a first visit downloads
        // no music before it can play.
        if (loop && !oneShot) e.deferred = [url, volume];
        return;
      }
      const token = {};
      if (!oneShot) {
        e.deferred = null;
        if (e.main) halt(e.main);
        e.main = null;
        e.pending = token;
      }
      const asked = performance.now();
      buffer(url).then((data) => {
        if (!data || (!oneShot && e.pending !== token)) return;
        if (!loop && performance.now() - asked > 250) return;
        const gain = audio.createGain();
        const node = audio.createBufferSource();
        node.buffer = data;
        node.loop = !!loop;
        node.connect(gain).connect(audio.destination);
        const s = { node, gain, volume };
        level(e, s);
        node.start();
        if (oneShot) {
          e.shots.add(s);
          node.onended = () => e.shots.delete(s);
        } else {
          e.main = s;
          e.pending = null;
          node.onended = () => { if (e.main === s) e.main = null; };
        }
      });
    },
    stop(id) {
      const e = sources.get(id);
      if (!e) return;
      e.pending = null;
      e.deferred = null;
      if (e.main) halt(e.main);
      e.main = null;
      e.shots.forEach(halt);
      e.shots.clear();
    },
    mute(id, muted) {
      const e = entry(id);
      e.muted = !!muted;
      if (e.main) level(e, e.main);
      e.shots.forEach((s) => level(e, s));
    },
    volume(id, volume) {
      const e = entry(id);
      if (e.main) {
        e.main.volume = volume;
        level(e, e.main);
      }
    },
    unlock() {
      if (audio && wanted && audio.state !== "running") audio.resume().then(resumed, () => {});
    },
    // A hidden page falls silent; it sounds again when it is back.
    setVisible(visible) {
      wanted = visible;
      if (!audio) return;
      if (!visible) audio.suspend().catch(() => {});
      else if (audio.state === "suspended") audio.resume().then(resumed, () => {});
    },
    get state() { return audio ? audio.state : "none"; },
  };
  return api;
})();

// --- Handing things to the device ---

const intents = {
  // Only web addresses open, in a new tab that cannot reach back into the game.
  open(address) {
    let url;
    try {
      url = new URL(address);
    } catch (e) {
      log(2, `not opening ${address}: not an address`);
      return;
    }
    if (url.protocol !== "https:" && url.protocol !== "http:") {
      log(2, `not opening ${address}: not a web address`);
      return;
    }
    window.open(url.href, "_blank", "noopener,noreferrer");
  },
  share(text) {
    if (navigator.share) {
      navigator.share({ text }).catch(() => {});
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(text).then(() => notice("Copied to the clipboard"), () => {});
    }
  },
};

// --- Fetching for the program ---

// The body at `address` (resolved against the page) as bytes. Only the web: other schemes are
// refused before anything is asked. A body over `maxBytes` is refused as soon as it is seen to
// be (by its declared length or while it streams in), and a fetch that has not finished in
// `timeoutMs` is aborted. No cookies go with it.
async function fetchBytes(address, maxBytes, timeoutMs) {
  let url;
  try {
    url = new URL(address, location.href);
  } catch (e) {
    throw new Error("not an address");
  }
  if (url.protocol !== "https:" && url.protocol !== "http:") throw new Error("not a web address");
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  const tooLarge = () => new Error(`larger than ${maxBytes} bytes`);
  try {
    const response = await fetch(url.href, { signal: abort.signal, credentials: "omit",
      cache: "no-cache" });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const declared = Number(response.headers.get("content-length"));
    if (declared > maxBytes && !response.headers.get("content-encoding")) throw tooLarge();
    const chunks = [];
    let size = 0;
    if (!response.body) return new Uint8Array(0);
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > maxBytes) throw tooLarge();
      chunks.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  } catch (e) {
    if (abort.signal.aborted && e.name === "AbortError") throw new Error(`no answer in ${timeoutMs} ms`);
    throw e instanceof Error ? new Error(e.message) : new Error(String(e));
  } finally {
    clearTimeout(timer);
    // Stops a body that is no longer read (too large, failed).
    abort.abort();
  }
}

// --- Storage, log and notices ---

const storage = {
  available() {
    try {
      const probe = "lumora.probe";
      localStorage.setItem(probe, "1");
      localStorage.removeItem(probe);
      return true;
    } catch (e) {
      return false;
    }
  },
  get(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  },
  set(key, text) {
    try {
      localStorage.setItem(key, text);
      return true;
    } catch (e) {
      return false;
    }
  },
  remove(key) {
    try {
      localStorage.removeItem(key);
    } catch (e) {
      // Nothing to remove from a storage that cannot be reached.
    }
  },
};

const logLines = [];
function log(level, text) {
  logLines.push(text);
  if (logLines.length > 200) logLines.shift();
  const line = `lumora: ${text}`;
  if (level >= 3) console.error(line);
  else if (level === 2) console.warn(line);
  else console.log(line);
}

let noticeTimer = 0;
function notice(text) {
  noticeBox.textContent = text;
  noticeBox.style.display = "block";
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { noticeBox.style.display = "none"; }, 8000);
}

// --- One tab plays ---

// The store has one writer: the tab that holds the lock "lumora.game". A tab opened while
// another plays says so and offers to play here; that takes the lock over (the other tab stops
// and says so in turn) and starts from what is stored. Besides the lock, the store's generation
// number (web_prefs.h) keeps a tab that has not yet seen it lose the lock from writing over a
// newer tab's store.
const elsewhere = document.getElementById("elsewhere");
const TAKE_OVER = "lumora.take-over";
let stopPlaying = null;

document.getElementById("play-here").addEventListener("click", () => {
  try { sessionStorage.setItem(TAKE_OVER, "1"); } catch (e) { /* the reload asks again */ }
  location.reload();
});

function takenOver() {
  if (stopPlaying) stopPlaying();
  elsewhere.style.display = "flex";
}

// Resolves once this tab holds the lock. While another tab plays, this one says so, with the
// "play here" button, and starts by itself should the other tab close.
function takeTheGame() {
  if (!navigator.locks) return Promise.resolve();
  let steal = false;
  try {
    steal = sessionStorage.getItem(TAKE_OVER) === "1";
    sessionStorage.removeItem(TAKE_OVER);
  } catch (e) {
    steal = false;
  }
  return new Promise((resolve) => {
    // A moment's grace: a reload's lock goes with the page it replaces.
    const waiting = setTimeout(() => { elsewhere.style.display = "flex"; }, 500);
    navigator.locks.request("lumora.game", steal ? { steal: true } : {}, () => {
      clearTimeout(waiting);
      elsewhere.style.display = "none";
      resolve();
      // Held while the page lives, unless another tab takes it over.
      return new Promise(() => {});
    }).catch(takenOver);
  });
}

// --- Start ---

// ?seed=N deals a given game; ?level=N opens that level once the home page is drawn.
function numberFromPage(name) {
  const asked = new URLSearchParams(location.search).get(name);
  return asked !== null && /^\d{1,15}$/.test(asked) ? Number(asked) : null;
}

async function start() {
  await takeTheGame();
  const [program, assetsText] = await Promise.all([
    LumoraModule({ lumoraGfx: gfx, lumoraLog: log, lumoraNotice: notice, lumoraStorage: storage,
      lumoraSound: sound, lumoraIntents: intents, lumoraFetch: fetchBytes }),
    fetch("assets.json").then((r) => r.text()),
    document.fonts.load(fontAt(20)).catch(() => null),
  ]);
  // The interface pictures first: every page shows them.
  const listed = JSON.parse(assetsText);
  for (const e of listed) {
    if (e.sheet) inSheet.set(e.url, { sheet: e.sheet, x: e.x, y: e.y, w: e.w, h: e.h });
  }
  for (const e of listed) {
    if (e.path.startsWith("ui/")) gfx.picture(e.url);
  }

  let width = 1;
  let height = 1;
  // Canvas pixels a CSS pixel, as the canvas is sized now.
  const pixelRatio = () => canvas.width / Math.max(1, canvas.getBoundingClientRect().width);
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      return true;
    }
    return false;
  }
  fit();
  const asked = new URLSearchParams(location.search);
  // ?remote-config=URL tries other remote settings; otherwise the file beside the page.
  const remoteConfig = asked.get("remote-config") || "remote-config.json";
  // ?ads=fill|nofill|flaky|off picks how the test ads behave; ?ad-video-seconds=N how long
  // their videos run.
  const ads = asked.get("ads") || "fill";
  program.ccall("lumora_start", "number",
    ["number", "number", "number", "number", "string", "string", "string", "number"],
    [width, height, pixelRatio(), numberFromPage("seed") ?? Math.floor(Math.random() * 2 ** 48),
      assetsText, remoteConfig, ads, numberFromPage("ad-video-seconds") ?? 0]);
  // While the picture is still the program asks for a rest between frames (see lumora_frame);
  // input and anything that changes the canvas end the rest at once.
  let framePending = false;
  let resting = null;
  const nextFrame = () => {
    if (framePending) return;
    framePending = true;
    requestAnimationFrame(frame);
  };
  const wake = () => {
    program._lumora_wake();
    if (resting === null) return;
    clearTimeout(resting);
    resting = null;
    nextFrame();
  };
  canvas.addEventListener("contextlost", (e) => {
    e.preventDefault();
    log(2, "the canvas was lost; drawing again once the browser gives it back");
  });
  canvas.addEventListener("contextrestored", () => {
    clipped = false;
    restoreCopies();
    program._lumora_redraw();
    wake();
  });
  window.addEventListener("resize", () => {
    if (fit()) {
      program._lumora_resize(width, height, pixelRatio());
      program._lumora_redraw();
      wake();
    }
  });

  // The primary pointer: the first finger down until it lifts, or the mouse's main button.
  let primary = null;
  const toCanvas = (e) => {
    const box = canvas.getBoundingClientRect();
    return [(e.clientX - box.left) * (canvas.width / box.width),
      (e.clientY - box.top) * (canvas.height / box.height)];
  };
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    // The default that would focus the canvas is prevented: it takes the focus here, so that
    // a click gives the keys back to the game.
    canvas.focus({ preventScroll: true });
    if (primary !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
    primary = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* already gone */ }
    program._lumora_pointer(0, ...toCanvas(e));
    wake();
  });
  canvas.addEventListener("pointermove", (e) => {
    if (e.pointerId === primary || (primary === null && e.pointerType === "mouse")) {
      program._lumora_pointer(1, ...toCanvas(e));
      wake();
    }
  });
  const release = (e) => {
    if (e.pointerId !== primary) return;
    primary = null;
    // A cancelled press (the browser took the touch over) lifts far away, so it clicks nothing.
    if (e.type === "pointercancel") program._lumora_pointer(2, -1e6, -1e6);
    else program._lumora_pointer(2, ...toCanvas(e));
    wake();
  };
  canvas.addEventListener("pointerup", release);
  canvas.addEventListener("pointercancel", release);
  // Keyboard play: the keys the game plays with (its names, keyboard_control.h) go to it, and
  // the browser does none of its own with them (Tab would leave the canvas, Space and the
  // arrows scroll). The canvas takes the focus so that the keys reach it.
  const keyName = (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey) return null;
    switch (e.key) {
      case "ArrowLeft": return "Left";
      case "ArrowRight": return "Right";
      case "ArrowUp": return "Up";
      case "ArrowDown": return "Down";
      case "Enter": return "Enter";
      case " ": return "Space";
      case "h": case "H": return "H";
      case "s": case "S": return "S";
      case "Escape": return "Escape";
      case "Tab": return e.shiftKey ? "Shift+Tab" : "Tab";
      default: return null;
    }
  };
  canvas.tabIndex = 0;
  canvas.focus({ preventScroll: true });
  canvas.addEventListener("keydown", (e) => {
    const name = keyName(e);
    if (name === null) return;
    e.preventDefault();
    // Held arrows repeat, so the cursor runs along the board; the rest act once.
    if (e.repeat && !name.match(/^(Left|Right|Up|Down)$/)) return;
    program.ccall("lumora_key", null, ["string"], [name]);
    wake();
  });
  for (const type of ["pointerdown", "pointerup", "touchend", "click", "keydown"])
    window.addEventListener(type, () => sound.unlock(), { capture: true, passive: true });
  for (const type of ["touchstart", "touchmove", "gesturestart", "dblclick", "contextmenu"])
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // Set once another tab has taken the game over: this one neither draws nor plays again.
  let stopped = false;
  // Going out of sight pauses and saves; pagehide comes when the tab closes or navigates.
  const visible = (yes) => {
    if (stopped && yes) return;
    program._lumora_visibility(yes ? 1 : 0);
    sound.setVisible(yes);
    wake();
  };
  document.addEventListener("visibilitychange", () => visible(document.visibilityState === "visible"));
  window.addEventListener("pagehide", () => visible(false));
  window.addEventListener("pageshow", (e) => { if (e.persisted) visible(true); });
  stopPlaying = () => {
    stopped = true;
    visible(false);
  };

  const hook = {
    frames: 0,
    // Milliseconds from navigation to the first frame drawn with every picture it asked for.
    firstFrameMs: null,
    state: () => JSON.parse(program.UTF8ToString(program._lumora_state())),
    // In CSS pixels, as a pointer event gives them.
    buttons: () => JSON.parse(program.UTF8ToString(program._lumora_buttons())).map((b) => {
      const r = canvas.width / canvas.getBoundingClientRect().width;
      return { ...b, x: b.x / r, y: b.y / r, w: b.w / r, h: b.h / r };
    }),
    cell: (row, col) => {
      const at = JSON.parse(program.UTF8ToString(program._lumora_cell(row, col)));
      const r = canvas.width / canvas.getBoundingClientRect().width;
      return at && [at[0] / r, at[1] / r];
    },
    // The test ads on screen, their rectangles in CSS pixels.
    ads: () => JSON.parse(program.UTF8ToString(program._lumora_ads())).map((a) => {
      const r = canvas.width / canvas.getBoundingClientRect().width;
      const css = (rect) => rect.map((v) => v / r);
      return { ...a, area: css(a.area), close: css(a.close) };
    }),
    log: () => logLines.slice(),
    // Milliseconds of script and drawing of the last frames, oldest first.
    frameTimes: [],
  };
  window.lumora = {
    state: () => hook.state(),
    buttons: () => hook.buttons(),
    cell: (row, col) => hook.cell(row, col),
    // Whether a tap on that cell now would pick its tile (not one still popping in).
    takesTap: (row, col) => program._lumora_cell_takes_tap(row, col) === 1,
    log: () => hook.log(),
    ads: () => hook.ads(),
    focused: () => JSON.parse(program.UTF8ToString(program._lumora_focused())),
    sound: () => sound.state,
    frameTimes: () => hook.frameTimes.slice(),
    get frames() { return hook.frames; },
    // Pictures asked for and not yet loaded (or failed).
    get picturesPending() { return picturesPending; },
    get firstFrameMs() { return hook.firstFrameMs; },
  };
  Object.freeze(window.lumora);

  const level = numberFromPage("level");
  let last = performance.now();
  function frame(now) {
    framePending = false;
    if (stopped) return;
    const seconds = (now - last) / 1000;
    last = now;
    const began = performance.now();
    const rest = program._lumora_frame(seconds);
    hook.frameTimes.push(performance.now() - began);
    if (hook.frameTimes.length > 600) hook.frameTimes.shift();
    hook.frames++;
    if (hook.frames === 2 && level) program._lumora_start_level(level);
    if (hook.firstFrameMs === null && picturesPending === 0 && hook.frames > 1)
      hook.firstFrameMs = performance.now();
    if (rest > 0) resting = setTimeout(() => { resting = null; nextFrame(); }, rest);
    else nextFrame();
  }
  nextFrame();

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    const register = () =>
      navigator.serviceWorker.register("sw.js").catch((e) => log(2, `offline cache: ${e}`));
    if (document.readyState === "complete") register();
    else window.addEventListener("load", register);
  }
}

start().catch((e) => {
  const box = document.getElementById("failed");
  box.textContent = `The game could not start: ${e}`;
  box.style.display = "block";
  console.error(e);
});
