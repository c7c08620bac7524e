#!/usr/bin/env python3
"""Relays TCP connections: every connection accepted on <listen host>:<port> is joined to a new
connection to <target host>:<port>; when either side ends, both do. For system_figures.sh, which
puts the program in a network namespace of its own and reaches the loopback peers through it.

    tcp_relay.py <listen host> <listen port> <target host> <target port>
"""
import asyncio
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except OSError:
        pass
    finally:
        writer.close()


async def join(client_reader, client_writer, target):
    try:
        reader, writer = await asyncio.open_connection(*target)
    except OSError:
        client_writer.close()
        return
    await asyncio.gather(pipe(client_reader, writer), pipe(reader, client_writer))


async def main(listen_host, listen_port, target_host, target_port):
    target = (target_host, int(target_port))
    server = await asyncio.start_server(lambda r, w: join(r, w, target), listen_host, int(listen_port))
    print("relaying", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    asyncio.run(main(*sys.argv[1:]))
