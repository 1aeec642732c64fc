// The web page left alone in headless chromium on a phone's viewport: the share of one core that
// all the browser's processes use together, on the home page and in level 19, beside a static
// page in the same browser and run. Each page is alone in the browser while it is measured.
// Not part of scripts/test.
//
// usage: node bench/web_idle.mjs [--idle 20] [--settle 4]
//        (after scripts/web --build-only and npm ci in apps/web/test)
import fs from "node:fs";
import { PHONE, launch, open, serve } from "../apps/web/test/browser.mjs";

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const IDLE = option("--idle", 20);
const SETTLE = option("--settle", 4);
const HZ = 100; // USER_HZ, the unit of utime and stime in /proc/PID/stat on Linux

// Processor ticks of every process descended from this one (the browser and its helpers).
function browserTicks() {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue; // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) {
      if (p === process.pid) {
        total += t;
        break;
      }
    }
  }
  return total;
}

async function idleShare(browser, show) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await show(page);
  await page.waitForTimeout(SETTLE * 1000);
  const t0 = browserTicks();
  const s0 = performance.now();
  await new Promise((done) => setTimeout(done, IDLE * 1000));
  const share = (100 * (browserTicks() - t0)) / HZ / ((performance.now() - s0) / 1000);
  await context.close();
  return share;
}

const server = await serve();
const browser = await launch();
try {
  const rows = [
    ["a static page", (page) => page.setContent("<!doctype html><p>A static page.</p>")],
    ["the home page", (page) => open(page, `${server.url}?seed=7`)],
    ["level 19", (page) => open(page, `${server.url}?seed=7&level=19`)],
  ];
  for (const [name, show] of rows) {
    const share = await idleShare(browser, show);
    console.log(`${name}, idle: ${share.toFixed(2)} % of one core over ${IDLE} s, all browser processes`);
  }
} finally {
  await browser.close();
  server.close();
}
