// Prints every user table of an Access file as the npm package mdb-reader
// reads it, for the Jet library tests.  Records end with the byte 0xFE,
// fields are separated by 0xFF, and a NULL value is the byte 0xFD (bytes that
// never occur in UTF-8, so any text passes unescaped):
//   T <table> <row count>        one record per table, then
//   C <column> <type>            one record per column, then
//   R <value> <value> ...        one record per row
// Dates are "YYYY-MM-DD HH:MM:SS.mmm" (as mdb-reader computes them, in UTC),
// binary values upper-case hex, Booleans 1/0, numbers in JavaScript's
// shortest round-trip form.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const RS = Buffer.from([0xfe]), FS = Buffer.from([0xff]), NUL = Buffer.from([0xfd]);
const reader = new MDBReader(readFileSync(process.argv[2]));

function pad(n, w) { return String(n).padStart(w, "0"); }
function text(v) {
  if (v === null || v === undefined) return null;
  if (v instanceof Date) {
    return `${pad(v.getUTCFullYear(), 4)}-${pad(v.getUTCMonth() + 1, 2)}-${pad(v.getUTCDate(), 2)} ` +
      `${pad(v.getUTCHours(), 2)}:${pad(v.getUTCMinutes(), 2)}:${pad(v.getUTCSeconds(), 2)}.${pad(v.getUTCMilliseconds(), 3)}`;
  }
  if (Buffer.isBuffer(v)) return v.toString("hex").toUpperCase();
  if (typeof v === "boolean") return v ? "1" : "0";
  return String(v);
}

const out = [];
function record(fields) {
  fields.forEach((f, i) => {
    if (i > 0) out.push(FS);
    out.push(f === null ? NUL : Buffer.from(f, "utf8"));
  });
  out.push(RS);
}
for (const name of reader.getTableNames()) {
  const table = reader.getTable(name);
  const columns = table.getColumns();
  record(["T", name, String(table.rowCount)]);
  for (const c of columns) record(["C", c.name, c.type]);
  for (const row of table.getData()) record(["R", ...columns.map((c) => text(row[c.name]))]);
}
process.stdout.write(Buffer.concat(out));
