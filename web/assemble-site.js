// Writes the finished page into one folder, ready to open from a file://
// URL or to copy to any static host:
//   index.html, style.css and the page's scripts, as they are in web/page/;
//   lumen-worker.js: the function lumenWorkerMain, whose body is the
//     module's loader with the module inside it, core_api.js, text_bytes.js
//     and core_worker.js: the page starts a worker from its text, as a
//     worker cannot be loaded from a file:// URL;
//   examples.js: the bundled examples, as nothing can be fetched.
//
//   node assemble-site.js --module lumen-core.js --page web/page --out SITE EXAMPLE.cfg...
"use strict";

const fs = require("fs");
const path = require("path");

const args = { examples: [] };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === "--module") args.module = argv[++i];
  else if (argv[i] === "--page") args.page = argv[++i];
  else if (argv[i] === "--out") args.out = argv[++i];
  else args.examples.push(argv[i]);
}
if (!args.module || !args.page || !args.out) {
  console.error("usage: assemble-site.js --module FILE --page DIR --out DIR EXAMPLE...");
  process.exit(2);
}

// What runs in the worker only, and so stays out of the page's own files.
const WORKER_PARTS = ["core_api.js", "core_worker.js"];

fs.rmSync(args.out, { recursive: true, force: true });
fs.mkdirSync(args.out, { recursive: true });
for (const file of fs.readdirSync(args.page))
  if (!WORKER_PARTS.includes(file)) fs.copyFileSync(path.join(args.page, file), path.join(args.out, file));

const part = (file) => fs.readFileSync(file, "utf8");
const worker = [
  "// The worker's code, started by page.js from this function's text.",
  "function lumenWorkerMain() {",
  part(args.module),
  part(path.join(args.page, "core_api.js")),
  part(path.join(args.page, "text_bytes.js")),
  part(path.join(args.page, "core_worker.js")),
  "}",
  "",
].join("\n");
fs.writeFileSync(path.join(args.out, "lumen-worker.js"), worker);

const examples = args.examples.sort().map((file) => ({ name: path.basename(file), text: part(file) }));
fs.writeFileSync(path.join(args.out, "examples.js"),
  "// The bundled examples (examples/ of the source).\nvar LUMEN_EXAMPLES = " + JSON.stringify(examples, null, 1) + ";\n");
