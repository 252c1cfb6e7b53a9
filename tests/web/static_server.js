// The browser tests and the web benchmark serve the page as `make play-web` does
// (scripts/web-server/web_server.js: pre-compressed files, cache headers, types).
'use strict';

module.exports = require('../../scripts/web-server/web_server');
