// The web build's folder served as a real site serves it, for `make play-web`, the browser
// tests and the web benchmark: each file's .br or .gz beside it sent with its Content-Encoding
// when the browser accepts it (Vary: Accept-Encoding), files whose name carries their
// content's hash kept by browsers for a year without asking again, index.html and the service
// worker asked again each time (no-cache: revalidated by ETag), and the types a browser
// insists on (application/wasm for streaming compilation). Only files under the folder;
// 404 for anything else.
//   usage: node web_server.js FOLDER [PORT [HOST]]
'use strict';

const path = require('path');
const fastify = require('fastify');
const fastifyStatic = require('@fastify/static');

// "index.0123456789.wasm": the build names every file but the page and its worker so.
const HASHED = /\.[0-9a-f]{10}\.[A-Za-z0-9]+$/;
const IMMUTABLE = 'public, max-age=31536000, immutable';

/// The Cache-Control of a served file (the name of the file asked for, not of its .br or .gz).
function cacheControl(name) {
  return HASHED.test(path.basename(name)) ? IMMUTABLE : 'no-cache';
}

/// Resolves to {server, url} once the server listens (port 0: one the system picks).
/// `onResponse({path, status, headers})`, when given, hears of every response sent.
async function serveFolder(folder, {port = 0, host = '127.0.0.1', onResponse} = {}) {
  const app = fastify({logger: false});
  await app.register(fastifyStatic, {
    root: path.resolve(folder),
    preCompressed: true,
    cacheControl: false,
    setHeaders(res, file) {
      res.setHeader('Cache-Control', cacheControl(file.replace(/\.(br|gz)$/, '')));
      // A cache between here and the browser keeps each encoding apart.
      res.setHeader('Vary', 'Accept-Encoding');
    },
  });
  if (onResponse) {
    app.addHook('onResponse', async (request, reply) => {
      onResponse({path: request.url.split('?')[0], status: reply.statusCode, headers: reply.getHeaders()});
    });
  }
  await app.listen({port, host});
  const address = app.server.address();
  return {server: {close: () => app.close()}, url: `http://${host}:${address.port}/`};
}

module.exports = {serveFolder, cacheControl};

if (require.main === module) {
  const [folder, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web_server.js FOLDER [PORT [HOST]]');
    process.exit(2);
  }
  serveFolder(folder, {port: Number(port), host}).then(({url}) => {
    console.log(`play-web: open ${url} (Ctrl+C stops the server)`);
  }, (err) => {
    console.error(`play-web: the server does not start (${err.message})`);
    process.exit(1);
  });
}
