// A plain static file server on 127.0.0.1, as any web server would serve the page:
// a file that has its compressed copies beside it (FILE.br and FILE.gz, as the build
// writes them) goes as the brotli copy to a browser that accepts brotli, else as the
// gzip copy to one that accepts gzip.
//
// usage, to serve a folder until stopped: node static_server.mjs FOLDER PORT

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

const isFile = (file) => fs.existsSync(file) && fs.statSync(file).isFile();
const Encodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];
const accepts = (request, encoding) => new RegExp(`\\b${encoding}\\b`).test(request.headers['accept-encoding'] ?? '');

export function serve(folder, port = 0) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !isFile(file)) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': Types[path.extname(file)] ?? 'application/octet-stream', Vary: 'Accept-Encoding' };
    const encoding = Encodings.find(({ name, suffix }) => accepts(request, name) && isFile(file + suffix));
    if (encoding) headers['Content-Encoding'] = encoding.name;
    const sent = encoding ? file + encoding.suffix : file;
    headers['Content-Length'] = fs.statSync(sent).size;
    response.writeHead(200, headers);
    fs.createReadStream(sent).pipe(response);
  });
  return new Promise((resolve) =>
    server.listen(port, '127.0.0.1', () => resolve({ origin: `http://127.0.0.1:${server.address().port}`, server })),
  );
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  const { origin } = await serve(path.resolve(folder), Number(port));
  console.log(`Serving ${folder} on ${origin}/`);
}
