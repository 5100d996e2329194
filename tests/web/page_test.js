// The page in the system's Chromium, driven as a person would use it:
// open an example, type a mistake and see its diagnostic, apply its quick
// fix (or, where the core offers none, mend it by typing) and see the
// picture and the input file come back, download the input file and compare
// it with lumenprep's, move through the page from the keyboard, open a file
// with mistakes, and keep a screenshot of the example with a mistake. Also
// from a file:// URL.
// Then the figures: diagnostics after a keystroke on the typical example
// and on a text of a megabyte, the first load from a local server, and the
// page's download, raw and compressed.
//
//   node page_test.js --site SITE_DIR --programs BUILD_DIR --source SOURCE_DIR
//        [--screenshot FILE.png] [--figures FILE.json]
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { spawnSync } = require("child_process");
const { chromium } = require("playwright-core");

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const needed of ["site", "programs", "source"])
  if (!args[needed]) {
    console.error("usage: page_test.js --site DIR --programs DIR --source DIR [--screenshot FILE] [--figures FILE]");
    process.exit(2);
  }

// Chromium from PATH, or where CHROMIUM says.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  throw new Error("chromium not found on PATH (Debian package chromium)");
}

// The site over HTTP on the loopback address, as a static host serves it.
function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function lumenprep(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lumen-page-"));
  fs.writeFileSync(path.join(dir, "page.cfg"), text);
  const r = spawnSync(path.resolve(args.programs, "lumenprep"), ["-o", "page.inp", "page.cfg"], { cwd: dir });
  const out = r.status === 0 ? fs.readFileSync(path.join(dir, "page.inp")) : null;
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

function check(ok, what) {
  if (!ok) throw new Error("failed: " + what);
  console.log("ok: " + what);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  const site = path.resolve(args.site);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    // A closed network: nothing of Chromium's own to fetch.
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", "--disable-quic"],
  });
  const figures = {};
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));

    const problems = page.getByRole("list", { name: "Problems" });
    const text = page.getByRole("textbox", { name: "Configuration" });
    const inputPane = page.getByRole("region", { name: "Input file" });
    const picture = page.getByRole("region", { name: "Picture" }).locator("img");
    const settled = () => page.waitForFunction(() => !document.querySelector(".stale"));
    const editorText = () => text.inputValue();

    // First load: from the navigation to the first diagnostics on the page.
    const loads = [];
    for (let i = 0; i < 5; ++i) {
      await page.goto(url);
      await page.waitForFunction(() => window.lumenTimings.firstDiagnostics !== null);
      loads.push(await page.evaluate(() => window.lumenTimings.firstDiagnostics));
    }
    figures.firstLoadMs = { median: median(loads), all: loads };

    // Every pane is there by its name.
    for (const [role, name] of [["textbox", "Configuration"], ["list", "Problems"], ["region", "Picture"],
                                ["region", "Input file"], ["region", "Effective record"]])
      check(await page.getByRole(role, { name }).count() === 1, `a ${role} named "${name}"`);

    // An example from the menu: its input file is lumenprep's.
    await page.getByLabel("Bundled examples").selectOption("typical.cfg");
    await settled();
    const typical = fs.readFileSync(path.join(args.source, "examples", "typical.cfg"));
    check((await inputPane.locator("pre").textContent()) === lumenprep(typical).toString("utf8"),
          "the example's input file as lumenprep writes it");
    check(await picture.count() === 1, "the example's picture");

    // A mistake typed: `mirror` misspelt.
    const before = await editorText();
    const at = before.indexOf("mirror");
    await text.focus();
    await page.evaluate((i) => document.getElementById("text").setSelectionRange(i, i + 6), at);
    await page.keyboard.type("mirorr");
    await settled();
    const item = problems.getByRole("listitem").filter({ hasText: "unknown-word" });
    const itemText = await item.textContent();
    check(/line 13/.test(itemText) && /mirorr/.test(itemText), "the mistake's diagnostic, with its line, code and message");
    check(await page.locator(".mark.error").first().waitFor({ timeout: 5000 }).then(() => true, () => false),
          "the mistake marked in the text");
    check(/writes no input file/.test(await inputPane.locator("pre").textContent()), "no input file while the mistake stands");
    check(await picture.count() === 0, "no picture while the mistake stands");

    // Its quick fix, where the core offers one; otherwise mended by typing.
    const fix = item.getByRole("button", { name: /Quick fix/ });
    if (await fix.count() > 0) {
      figures.quickFix = "applied: " + (await fix.first().textContent());
      await fix.first().click();
    } else {
      await page.evaluate((i) => document.getElementById("text").setSelectionRange(i, i + 6), at);
      await page.keyboard.type("mirror");
      figures.quickFix = "none offered by the core for unknown-word: mended by typing";
    }
    await settled();
    console.log("quick fix: " + figures.quickFix);
    check((await editorText()) === before, "the text as it was before the mistake");
    check(await problems.getByRole("listitem").filter({ hasText: "unknown-word" }).count() === 0, "the diagnostic gone");
    check(await picture.count() === 1, "the picture back");

    // The input file downloaded: lumenprep's bytes for the text on the page.
    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Download input file" }).click()]);
    const saved = path.join(os.tmpdir(), `lumen-page-${process.pid}.inp`);
    await download.saveAs(saved);
    check(fs.readFileSync(saved).equals(lumenprep(Buffer.from(await editorText(), "utf8"))), "the downloaded input file is lumenprep's");
    check(download.suggestedFilename() === "typical.inp", "the download named after the configuration");
    fs.rmSync(saved);

    // From the keyboard: Tab to a problem, Enter shows its place in the text.
    await text.focus();
    await page.evaluate(() => document.getElementById("text").setSelectionRange(0, 0));
    let reached = false;
    for (let i = 0; i < 12 && !reached; ++i) {
      await page.keyboard.press("Tab");
      reached = await page.evaluate(() => document.activeElement.classList.contains("problem"));
    }
    check(reached, "a problem reached with Tab");
    await page.keyboard.press("Enter");
    const caret = await page.evaluate(() => [document.activeElement.id, document.getElementById("text").selectionStart]);
    check(caret[0] === "text" && caret[1] === before.indexOf("seg_file"), "Enter puts the caret at the problem's place");

    // Hover over a keyword: the language's text.
    check(await page.evaluate(() => document.body.dataset.keywords === "yes"), "the keyword texts from the core");
    {
      const box = await text.boundingBox();
      const lineHeight = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById("text")).lineHeight));
      // "nphotons" on the third line.
      await page.mouse.move(box.x + 30, box.y + 2.5 * lineHeight);
      const tip = await page.locator("#tooltip").textContent();
      check(/photons/.test(tip) && await page.locator("#tooltip").isVisible(),
            "hovering over a keyword shows its text");
      await page.mouse.move(0, 0);
    }

    // A text of a megabyte, pasted, then typed into at its end.
    const big = makeBig(typical.toString("utf8"));
    const pasted = await page.evaluate((t) => {
      const area = document.getElementById("text");
      const n = window.lumenTimings.edits.length;
      area.focus();
      area.value = t;
      area.dispatchEvent(new Event("input", { bubbles: true }));
      return n;
    }, big);
    await page.waitForFunction((n) => window.lumenTimings.edits.length > n, pasted);
    figures.megabytePasteMs = await page.evaluate((n) => window.lumenTimings.edits[n].ms, pasted);
    figures.megabyteCheckInWorkerMs = await page.evaluate((n) => window.lumenTimings.edits[n].coreMs, pasted);
    figures.megabyteKeystrokeMs = await keystrokes(page, "\n; one more line");
    figures.megabyteBytes = big.length;

    // The typical example, typed into.
    await page.getByLabel("Bundled examples").selectOption("head_model.cfg");
    await page.getByLabel("Bundled examples").selectOption("typical.cfg");
    await settled();
    figures.typicalKeystrokeMs = await keystrokes(page, "\n; a comment, typed");

    // A file with mistakes, opened as a user opens one; its screenshot.
    const mistakes = path.join(args.source, "tests", "check", "files", "mistakes.cfg");
    await page.locator("#open-file").setInputFiles(mistakes);
    // The file is read in the background: its text in the editor first,
    // then its answers.
    await page.waitForFunction((t) => document.getElementById("text").value === t,
                               fs.readFileSync(mistakes, "utf8"));
    await settled();
    check((await problems.getByRole("listitem").count()) >= 5, "the opened file's problems listed");

    // The screenshot: the example with a mistake that still converts, a
    // gate width given in ns where the language takes s, so that every pane
    // has something to show.
    await page.getByLabel("Bundled examples").selectOption("typical.cfg");
    await settled();
    const gate = (await editorText()).indexOf("1e-10");
    await page.evaluate((i) => document.getElementById("text").setSelectionRange(i, i + 5), gate);
    await page.keyboard.type("0.1");
    await settled();
    check(await problems.getByRole("listitem").filter({ hasText: "gate-width-unit" }).count() === 1, "the gate width's warning");
    await page.locator(".mark.warning").first().waitFor();
    if (args.screenshot) {
      await page.screenshot({ path: args.screenshot });
      console.log("screenshot: " + args.screenshot);
    }
    check(errors.length === 0, "no error in the page" + (errors.length ? ": " + errors.join("; ") : ""));

    // From a file:// URL, as a user opens the folder's index.html.
    const local = await context.newPage();
    await local.goto("file://" + path.join(site, "index.html"));
    await local.waitForFunction(() => window.lumenTimings.firstDiagnostics !== null);
    check(await local.getByRole("region", { name: "Input file" }).locator("pre").textContent() !== "", "the page works from a file:// URL");
  } finally {
    await browser.close();
    server.close();
  }

  // The download: every file of the site, as sent raw and compressed.
  let raw = 0, gzip = 0;
  for (const file of fs.readdirSync(site)) {
    const bytes = fs.readFileSync(path.join(site, file));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  figures.downloadBytes = { raw, gzip };
  check(gzip < 1 << 20, `the page's download under 1 MB compressed (${(gzip / 1024).toFixed(0)} KiB)`);

  const show = (x) => (typeof x === "number" ? x.toFixed(1) : x);
  console.log("figures:");
  console.log(`  diagnostics after a keystroke, typical example: median ${show(figures.typicalKeystrokeMs.median)} ms, ` +
              `max ${show(figures.typicalKeystrokeMs.max)} ms (${figures.typicalKeystrokeMs.count} keystrokes)`);
  console.log(`  diagnostics after a keystroke, ${figures.megabyteBytes} bytes: median ${show(figures.megabyteKeystrokeMs.median)} ms, ` +
              `max ${show(figures.megabyteKeystrokeMs.max)} ms; after the paste ${show(figures.megabytePasteMs)} ms ` +
              `(of which the core's check in the worker ${show(figures.megabyteCheckInWorkerMs)} ms)`);
  console.log(`  first load from a local server to the first diagnostics: median ${show(figures.firstLoadMs.median)} ms`);
  console.log(`  download: ${raw} bytes, ${gzip} compressed (gzip -9)`);
  if (args.figures) fs.writeFileSync(args.figures, JSON.stringify(figures, null, 2) + "\n");
}

// Types `keys` one at a time at the end of the text, each after the
// diagnostics of the one before, and gives the milliseconds from each
// keystroke to its diagnostics on the page.
async function keystrokes(page, keys) {
  await page.evaluate(() => {
    const area = document.getElementById("text");
    area.focus();
    area.setSelectionRange(area.value.length, area.value.length);
  });
  const times = [];
  for (const key of keys) {
    const n = await page.evaluate(() => window.lumenTimings.edits.length);
    await page.keyboard.type(key === "\n" ? "\n" : key);
    await page.waitForFunction((k) => window.lumenTimings.edits.length > k, n);
    times.push(await page.evaluate((k) => window.lumenTimings.edits[window.lumenTimings.edits.length - 1].ms, n));
  }
  return { median: median(times), max: Math.max(...times), count: times.length };
}

// About a megabyte: the example, then runs of statements and comments.
function makeBig(example) {
  const parts = [example];
  let size = example.length;
  for (let i = 0; size < 1e6; ++i) {
    const s = `; run ${i}: the voxel size once more\ndx 1\nnphotons ${1000000 + i}\n`;
    parts.push(s);
    size += s.length;
  }
  return parts.join("");
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
