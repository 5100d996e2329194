// The reading core built as WebAssembly, under node, against the native
// programs byte for byte: every configuration file of the whole-program
// cases and of the checker's tests, the examples, and files made from them
// by random edits. For each text: lumenprep -o (its output, messages and
// status, the input file), lumenview, lumencheck in text and JSON form, and
// lumencheck --effective.
//
//   node core_matches_programs.js --module SITE_OR_MODULE.js --programs BUILD_DIR
//        [--generated N] [--keep DIR] SOURCE_DIR
//
// A mismatch prints the file, the form and the first differing line, and
// keeps the text in --keep DIR (by default a temporary folder) for replay.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const api = require("../../web/page/core_api.js");
const { mutations } = require("./generated_texts.js");

function parseArgs(argv) {
  const args = { generated: 400, keep: null, source: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--module") args.module = argv[++i];
    else if (a === "--programs") args.programs = argv[++i];
    else if (a === "--generated") args.generated = Number(argv[++i]);
    else if (a === "--keep") args.keep = argv[++i];
    else args.source = a;
  }
  if (!args.module || !args.programs || !args.source) {
    console.error("usage: core_matches_programs.js --module FILE --programs DIR [--generated N] [--keep DIR] SOURCE_DIR");
    process.exit(2);
  }
  return args;
}

// The names a case folder keeps for the run itself (tests/cases/case_runner.cc).
const RESERVED = new Set(["args", "stdout", "stderr", "status", "out", "absent", "stdout_to", "CMakeLists.txt", ".gitattributes"]);

// Every configuration file the tests hold: inputs of the whole-program
// cases, the checker's files, the examples.
function configurationFiles(source) {
  const found = [];
  const cases = path.join(source, "tests", "cases");
  for (const group of fs.readdirSync(cases).sort()) {
    const groupDir = path.join(cases, group);
    if (!fs.statSync(groupDir).isDirectory()) continue;
    for (const name of fs.readdirSync(groupDir).sort()) {
      const dir = path.join(groupDir, name);
      if (!fs.statSync(dir).isDirectory()) continue;
      for (const file of fs.readdirSync(dir).sort()) {
        const p = path.join(dir, file);
        if (!RESERVED.has(file) && fs.statSync(p).isFile()) found.push(p);
      }
    }
  }
  for (const dir of [path.join(source, "tests", "check", "files"), path.join(source, "examples"), path.join(source, "docs", "examples")]) {
    if (!fs.existsSync(dir)) continue;
    for (const file of fs.readdirSync(dir).sort())
      if (file.endsWith(".cfg")) found.push(path.join(dir, file));
  }
  return found;
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  let i = 0;
  while (i < n && a[i] === b[i]) ++i;
  const lineStart = a.lastIndexOf(10, i - 1) + 1;
  const show = (x) => JSON.stringify(Buffer.from(x.subarray(lineStart, Math.min(x.length, i + 80))).toString("latin1"));
  return `byte ${i} (of ${a.length} and ${b.length}): ${show(a)} against ${show(b)}`;
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const keep = args.keep || fs.mkdtempSync(path.join(os.tmpdir(), "lumen-web-"));
  fs.mkdirSync(keep, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "lumen-web-run-"));
  const program = (name) => path.resolve(args.programs, name);

  require(path.resolve(args.module))().then((module) => {
    try {
      compare(api.wrap(module), args, work, keep, program);
    } catch (e) {
      // Said here: the module's own handler would print its whole source.
      console.error(e.stack || String(e));
      process.exit(1);
    }
  });
}

function compare(core, args, work, keep, program) {
  {
    const texts = configurationFiles(args.source).map((p) => ({ label: path.relative(args.source, p), bytes: fs.readFileSync(p) }));
    for (const [i, bytes] of mutations(texts.map((t) => t.bytes), args.generated).entries())
      texts.push({ label: `generated #${i}`, bytes });

    let compared = 0;
    const failures = [];
    for (const [index, t] of texts.entries()) {
      // A name that no program takes for an option; the runs happen in an
      // empty folder, as the page has no segmentation file beside the text.
      const name = "config.cfg";
      const file = path.join(work, name);
      fs.writeFileSync(file, t.bytes);
      const run = (prog, ...argv) => {
        const r = spawnSync(program(prog), argv, { cwd: work, maxBuffer: 1 << 30 });
        if (r.error) throw r.error;
        return { status: r.status, stdout: r.stdout, stderr: r.stderr };
      };
      const mismatches = [];
      const same = (form, ours, theirs) => {
        if (typeof ours === "number") {
          if (ours !== theirs) mismatches.push(`${form}: ${ours} against ${theirs}`);
        } else if (!Buffer.from(ours).equals(theirs)) {
          mismatches.push(`${form}: ${firstDifference(Buffer.from(ours), theirs)}`);
        }
      };

      const inputName = path.join(work, "out.inp");
      fs.rmSync(inputName, { force: true });
      const prep = run("lumenprep", "-o", "out.inp", name);
      const converted = core.convert(t.bytes);
      same("lumenprep status", converted.status, prep.status);
      same("lumenprep stdout", converted.out, prep.stdout);
      same("lumenprep stderr", converted.err, prep.stderr);
      if (prep.status === 0) same("input file", converted.inputFile, fs.readFileSync(inputName));

      const view = run("lumenview", name);
      const drawn = core.picture(t.bytes);
      same("lumenview status", drawn.status, view.status);
      same("picture", drawn.svg, view.stdout);
      same("lumenview stderr", drawn.messages, view.stderr);

      const text = run("lumencheck", name);
      const json = run("lumencheck", "--format=json", name);
      const checked = core.check(t.bytes, name, { text: true, json: true });
      same("lumencheck status", checked.status, text.status);
      same("lumencheck text", checked.text, text.stdout);
      same("lumencheck json", checked.json, json.stdout);

      const eff = run("lumencheck", "--effective", name);
      const record = core.effective(t.bytes, name);
      same("effective status", record.status, eff.status);
      same("effective record", record.document, eff.stdout);
      same("effective diagnostics", checked.text, eff.stderr);

      ++compared;
      if (mismatches.length) {
        const kept = path.join(keep, `mismatch-${index}.cfg`);
        fs.writeFileSync(kept, t.bytes);
        failures.push(`${t.label} (kept as ${kept}):\n    ` + mismatches.join("\n    "));
      }
    }
    fs.rmSync(work, { recursive: true, force: true });
    for (const f of failures) console.log("MISMATCH " + f);
    console.log(`${compared} texts compared in 5 forms each (${texts.length - args.generated} from the tests, ` +
                `${args.generated} generated), core ${core.version()}`);
    console.log(`${compared - failures.length} passed, ${failures.length} failed`);
    process.exit(failures.length ? 1 : 0);
  }
}

main();
