// The URL Pattern regexp translation against node's RegExp with the "v" flag: a seeded generator
// writes patterns from the grammar (valid and invalid forms, PCRE2-only syntax among them) and
// inputs for each; both sides must take the same accept/refuse decision and, where they accept,
// give the same test() result for every input. A refusal of a pattern node accepts is allowed
// only with the translator's "valid ECMAScript" errors, and those are counted.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";

// Another seed or size for a longer search: REGEXP_DIFF_SEED=… REGEXP_DIFF_PATTERNS=…
const kSeed = Number(process.env.REGEXP_DIFF_SEED ?? 0x5eed15b);
const kPatterns = Number(process.env.REGEXP_DIFF_PATTERNS ?? 6000);

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const random = mulberry32(kSeed);
const int = (n) => Math.floor(random() * n);
const pick = (list) => list[int(list.length)];
const chance = (p) => random() < p;

// Chars of the patterns and the inputs: case pairs and the folding odd ones (U+017F, U+212A,
// U+0130, U+0131, sigma forms, sharp s), line terminators, white space, a non-BMP emoji.
const kChars = ["a", "b", "c", "z", "A", "B", "Z", "k", "K", "\u212a", "s", "S", "\u017f", "i", "I", "\u0130",
  "\u0131", "0", "1", "9", "_", " ", "\t", "\n", "\u2028", "\u00a0", "\u00e9", "\u00c9", "\u00df", "\u1e9e",
  "\u03c3", "\u03c2", "\u03a3", "\u0391", "\u03b1", "\u0436", "\u0416", "\ud83d\ude00", "/", ".", "-", "%", "@",
  "&", "~", "#"];

// Not "\P{Any}": node 20 crashes on "[\P{Any}]" with the "v" flag.
const kClassEscapes = ["\\d", "\\D", "\\w", "\\W", "\\s", "\\S", "\\p{Lu}", "\\p{Ll}", "\\p{Lt}", "\\p{LC}",
  "\\p{L}", "\\p{Lowercase}", "\\p{Uppercase}", "\\P{Lu}", "\\P{Ll}", "\\p{sc=Greek}", "\\p{Script=Latin}",
  "\\p{scx=Cyrl}", "\\p{Script_Extensions=Grek}", "\\p{ASCII}", "\\p{Any}", "\\p{Assigned}",
  "\\p{Cn}", "\\p{White_Space}", "\\p{Nd}", "\\p{gc=Punctuation}", "\\p{General_Category=Ll}", "\\P{ASCII}",
  "\\p{Alpha}", "\\p{Emoji_Presentation}", "\\p{Changes_When_Casefolded}", "\\p{ID_Continue}", "\\p{Cased}"];
const kCharEscapes = ["\\x41", "\\x6b", "\\u0041", "\\u{1F600}", "\\ud83d\\ude00", "\\u212a", "\\u{17f}",
  "\\uD800", "\\cJ", "\\ci", "\\0", "\\/", "\\.", "\\*", "\\[", "\\{", "\\}", "\\|", "\\^", "\\$", "\\\\",
  "\\n", "\\t", "\\f", "\\v", "\\r"];
const kEscapes = [...kClassEscapes, ...kCharEscapes];

// Refused in "v" mode, or by the property tables.
const kBadEscapes = ["\\a", "\\e", "\\x4", "\\u12", "\\u{110000}", "\\u{}", "\\c1", "\\c", "\\-", "\\q{a}", "\\08",
  "\\01", "\\p{lu}", "\\p{Letter=Lu}", "\\p{Script}", "\\p{sc=latin}", "\\p{L", "\\p{RGI_Emoji}",
  "\\P{Basic_Emoji}", "\\k", "\\k<nope>", "\\#", "\\~", "\\@", "\\%", "\\ ", "\\=", "\\!"];

// PCRE2's own syntax: every one must be refused.
const kPcre2Only = ["(*ACCEPT)", "(*FAIL)", "(?i)", "(?R)", "(?1)", "\\x{41}", "\\Qa\\E", "a++", "a*+", "(?>a)",
  "(?#c)", "\\K", "\\h", "\\R", "\\A", "\\z", "\\Z", "\\G", "\\N", "\\X", "\\C", "(?|a)", "(?P<n>a)", "(?'n'a)",
  "[[:alpha:]]", "\\g1", "\\g{1}", "(?i:a)", "(?-i:a)", "a{,2}", "\\o{101}", "\\101", "(?(1)a|b)", "\\E",
  "(?C1)", "(*UTF)", "(*LF)a"];

function classChar() {
  const c = pick(kChars);
  if ("()[]{}/-\\|".includes(c) || (chance(0.3) && "&-!#%,:;<=>@`~".includes(c))) return "\\" + c;
  return c;
}

function classOperand(depth) {
  const r = int(10);
  if (r < 3) return classChar();
  if (r < 5) {
    const lo = pick(["a", "A", "0", "k", "\u03b1", "\u00c0"]);
    const hi = pick(["z", "Z", "9", "s", "\u03c9", "\u00ff"]);
    return `${lo}-${hi}`;
  }
  if (r < 7 && depth < 3) return classExpression(depth + 1);
  if (r < 8) return pick(kClassEscapes);
  if (r < 9) {
    const strings = Array.from({ length: 1 + int(3) }, () => Array.from({ length: int(3) }, classChar).join(""));
    return "\\q{" + strings.join("|") + "}";
  }
  return pick(["\\b", "\\-", "\\&", "\\q{}", "\\q{ab|a}"]);
}

function classExpression(depth) {
  const negated = chance(0.25) ? "^" : "";
  const r = int(10);
  let body;
  if (r < 5) {
    body = Array.from({ length: int(4) }, () => classOperand(depth)).join("");
  } else {
    const op = r < 8 ? "--" : "&&";
    const operand = () => {
      const x = classOperand(depth);
      // An operand must be a nested class, an escape or one char, not a range.
      return /^.-./u.test(x) ? `[${x}]` : x;
    };
    body = Array.from({ length: 2 + int(2) }, operand).join(op);
  }
  if (chance(0.08)) {
    // Invalid class forms.
    body = pick(["a-", "&&a", "a&&&b", "(", "a--b-c", "ab--c", "a&&b--c", "!!", "a-\\d", "z-a", "]", "{", "a||b",
      "a--", "--a", "[a", "\\q{a", "^^"]);
  }
  return `[${negated}${body}]`;
}

function atom(depth, groups) {
  const r = int(20);
  if (r < 6) return pick(kChars).replace(/[\\^$.*+?()[\]{}|/]/, (c) => (chance(0.8) ? "\\" + c : c));
  if (r < 8) return pick(kEscapes);
  if (r < 9) return ".";
  if (r < 12) return classExpression(0);
  if (r < 16 && depth < 3) {
    const kind = int(8);
    const body = disjunction(depth + 1, groups);
    if (kind < 3) {
      groups.count++;
      return `(${body})`;
    }
    if (kind < 4) {
      groups.count++;
      const name = pick(["n", "x", "$a", "_b", "\u00e9t\u00e9", "a1", "\\u0061b"]);
      groups.names.push(name);
      return `(?<${name}>${body})`;
    }
    if (kind < 6) return `(?:${body})`;
    return `(${pick(["?=", "?!", "?<=", "?<!"])}${body})`;
  }
  if (r < 18 && groups.count > 0) {
    if (chance(0.5) || groups.names.length === 0) return "\\" + (1 + int(groups.count + 1));
    return `\\k<${pick(groups.names)}>`;
  }
  if (r < 19) return pick(["^", "$", "\\b", "\\B"]);
  return pick([...kBadEscapes, ...kPcre2Only, "{", "}", "]", "*", "(", ")", "a{2,1}", "(?", "(?<>a)", "(?<1>a)",
    "(?=a)*", "\\b+", "^*"]);
}

function quantifier() {
  const r = int(14);
  if (r < 8) return "";
  const q = pick(["*", "+", "?", "{2}", "{0,1}", "{1,3}", "{2,}", "{0}", "{3,3}"]);
  return q + (chance(0.3) ? "?" : "");
}

function term(depth, groups) {
  const a = atom(depth, groups);
  return a + quantifier();
}

function disjunction(depth, groups) {
  const alternatives = 1 + (chance(0.3) ? int(3) : 0);
  return Array.from({ length: alternatives }, () => Array.from({ length: int(4) }, () => term(depth, groups)).join(""))
    .join("|");
}

function input() {
  return Array.from({ length: int(7) }, () => pick(kChars)).join("");
}

function generate() {
  const cases = [];
  for (let i = 0; i < kPatterns; ++i) {
    const groups = { count: 0, names: [] };
    let pattern = disjunction(0, groups);
    // Now and then as a component's expression, anchored around a group.
    if (chance(0.2)) pattern = `^(?:\\/(${pattern}))$`;
    const inputs = Array.from({ length: 8 }, input);
    if (chance(0.5)) inputs.push("/" + inputs[0]);
    cases.push({ pattern, ignoreCase: chance(0.35), inputs });
  }
  return cases;
}

function nodeAnswer(c) {
  let re;
  try {
    re = new RegExp(c.pattern, c.ignoreCase ? "vi" : "v");
  } catch {
    return { accepted: false };
  }
  return { accepted: true, matches: c.inputs.map((s) => re.test(s)) };
}

const kKnownRefusal = /valid ECMAScript|cannot be run here/;

// Faults of node 20's RegExp ("v" flag), each checked on the running node so that a fixed one is
// compared again. A case one of them may touch is not compared; the unit tests hold such cases,
// worked out by hand from the standard.
const nodeFaults = [
  {
    // A repeated "[^]" (or "[^[]]") matches too little: "^[^]{2}$" matches "b".
    present: () => /^[^]{2}$/v.test("b"),
    hits: (c) => /\[\^(?:\[\])*\]/.test(c.pattern),
    what: "a repeated [^]",
  },
  {
    // With "i", set operations do not fold some operands: "[^S--x]" matches "S", "[[a-s]--I]"
    // matches "i".
    present: () => /[^S--x]/vi.test("S") || /[[a-s]--I]/vi.test("i"),
    hits: (c) => c.ignoreCase && /--|&&/.test(c.pattern),
    what: "class set operations with \"i\"",
  },
  {
    // With "i", a negated property holds case variants of its complement: "\P{ASCII}" matches
    // U+212A (folded to "k"), "[^\P{ASCII}]" does not match "s".
    present: () => /\P{ASCII}/vi.test("\u212a") || !/[^\P{ASCII}]/vi.test("s"),
    hits: (c) => c.ignoreCase && c.pattern.includes("\\P{"),
    what: "\\P{…} with \"i\"",
  },
  {
    // A negated class holding an empty \q{} string matches wrongly: "[^[]&&\q{}]$" misses "x".
    present: () => !/[^[]&&\q{}]$/v.test("x"),
    hits: (c) => c.pattern.includes("[^") && /\\q\{(?:[^}]*?\|)??[|}]/.test(c.pattern),
    what: "an empty \\q{} string in a negated class",
  },
  {
    // A \q{} of several strings loses all but its first in a set operation: "[\w--\q{i|a}]"
    // matches "a".
    present: () => /[\w--\q{i|a}]/v.test("a"),
    hits: (c) => /\\q\{[^}]*\|/.test(c.pattern) && /--|&&/.test(c.pattern),
    what: "a \\q{} of several strings in a set operation",
  },
].filter((fault) => fault.present());

// Some assertions are tried between the two halves of a surrogate pair: /\B/u.exec("a😀").index
// is 2, and "(?!(a)|\1)" matches "😀" there.
const nodeSplitsPairs = /\B/u.exec("a\u{1f600}").index === 2;
const splitPairFault = (c, s) =>
  nodeSplitsPairs && /\\B|\(\?<?!/.test(c.pattern) && /[\u{10000}-\u{10ffff}]/u.test(s);

test("the translation agrees with node's RegExp (\"v\" flag) on generated patterns", (t) => {
  try {
    new RegExp("a", "v");
  } catch {
    t.skip(`this node (${process.version}) has no "v" flag`);
    return;
  }
  const probe = process.env.REGEXP_PROBE;
  assert.ok(probe, "REGEXP_PROBE names the probe program");
  const cases = generate();
  const run = spawnSync(probe, [], {
    input: cases.map((c) => JSON.stringify(c)).join("\n") + "\n",
    maxBuffer: 64 * 1024 * 1024,
    encoding: "utf8",
  });
  assert.equal(run.status, 0, run.stderr);
  const answers = run.stdout.trim().split("\n").map((line) => JSON.parse(line));
  assert.equal(answers.length, cases.length);
  const mismatches = [];
  const tally = { accepted: 0, refused: 0, knownRefusals: 0, inputs: 0 };
  const knownRefusals = new Map();
  const skipped = new Map();
  cases.forEach((c, i) => {
    const fault = nodeFaults.find((f) => f.hits(c));
    if (fault) {
      skipped.set(fault.what, (skipped.get(fault.what) ?? 0) + 1);
      return;
    }
    const expected = nodeAnswer(c);
    const actual = answers[i];
    const what = `${JSON.stringify(c.pattern)}${c.ignoreCase ? " (i)" : ""}`;
    if (expected.accepted !== actual.accepted) {
      if (expected.accepted && kKnownRefusal.test(actual.error)) {
        tally.knownRefusals++;
        const reason = actual.error.replace(/^[^]*(?:": |cannot be run here: )/, "").replace(/ at code point \d+/, "");
        knownRefusals.set(reason, (knownRefusals.get(reason) ?? 0) + 1);
        return;
      }
      mismatches.push(`${what}: node ${expected.accepted ? "accepts" : "refuses"}, we ${
        actual.accepted ? "accept" : "refuse: " + actual.error}`);
      return;
    }
    if (!expected.accepted) {
      tally.refused++;
      return;
    }
    tally.accepted++;
    c.inputs.forEach((s, k) => {
      if (splitPairFault(c, s)) {
        const what = "an assertion inside a surrogate pair (inputs)";
        skipped.set(what, (skipped.get(what) ?? 0) + 1);
        return;
      }
      tally.inputs++;
      if (expected.matches[k] !== actual.matches[k]) {
        mismatches.push(`${what} on ${JSON.stringify(s)}: node ${expected.matches[k]}, we ${actual.matches[k]}`);
      }
    });
  });
  t.diagnostic(`${cases.length} patterns (${tally.accepted} accepted by both, ${tally.refused} refused by both, ` +
    `${tally.knownRefusals} valid but refused as unsupported), ${tally.inputs} inputs compared`);
  for (const [reason, count] of knownRefusals) t.diagnostic(`refused ${count}x: ${reason}`);
  for (const [what, count] of skipped) t.diagnostic(`not compared ${count}x, node's RegExp is wrong on ${what}`);
  assert.deepEqual(mismatches.slice(0, 25), [], `${mismatches.length} mismatches`);
  // The generator must keep reaching both sides of the decision.
  assert.ok(tally.accepted > cases.length / 4 && tally.refused > cases.length / 10);
});
