// A sign-in provider on a free loopback port for the tests; prints the port once it listens.
// It refuses to refresh the refresh token "revoked", and tells about the user "user-1".
const { OAuth2Server } = require('oauth2-mock-server');

(async () => {
    const server = new OAuth2Server();
    await server.issuer.keys.generate('RS256');
    server.service.on('beforeResponse', (response, request) => {
        if (request.body.grant_type === 'refresh_token' && request.body.refresh_token === 'revoked') {
            response.statusCode = 400;
            response.body = { error: 'invalid_grant' };
        }
    });
    server.service.on('beforeUserinfo', (response) => {
        response.body = {
            sub: 'user-1',
            email: 'ada@example.com',
            given_name: 'Ada',
            family_name: 'Byron <King>',
            preferred_username: 'ada',
        };
    });
    await server.start(0, '127.0.0.1');
    process.stdout.write(`${server.address().port}\n`);
    // Ends with the test that started it.
    process.stdin.resume();
    process.stdin.on('end', () => process.exit(0));
})();
