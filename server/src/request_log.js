// A request's logger, made only when the request writes a line at a level that is on: at the
// level "warn" a request that goes well writes nothing, and then costs no child logger. A line
// that is written has the request's id as always.
const LEVELS = ['fatal', 'error', 'warn', 'info', 'debug', 'trace'];

class RequestLog {
  constructor(parent, bindings, options) {
    this.parent = parent;
    this.bindings = bindings;
    this.options = options;
    this.made = null;
  }

  get logger() {
    return (this.made ??= this.parent.child(this.bindings, this.options));
  }

  get level() {
    return this.made ? this.made.level : this.parent.level;
  }

  isLevelEnabled(level) {
    return (this.made ?? this.parent).isLevelEnabled(level);
  }

  child(bindings, options) {
    return this.logger.child(bindings, options);
  }
}
for (const level of LEVELS) {
  RequestLog.prototype[level] = function write() {
    if (!this.isLevelEnabled(level)) return;
    const logger = this.logger;
    logger[level].apply(logger, arguments);
  };
}

/** A fastify `childLoggerFactory` that makes each request's pino child when it first writes. */
export function requestLogFactory(logger, bindings, options) {
  return new RequestLog(logger, bindings, options);
}

