// Prints the database password mdb-reader decodes from an Access file's
// header, or "<none>", for the password tests.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const reader = new MDBReader(readFileSync(process.argv[2]));
process.stdout.write(reader.getPassword() ?? "<none>");
