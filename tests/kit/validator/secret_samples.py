"""Texts with and without a secret, drawn anew: no token-like literal stands in this file.

    for name, text, secret in positives(random.Random(7)): ...   # `secret` is what must be found
    for text in NEGATIVES: ...

Every form is this project's own, written after the issuers' documentation of their tokens and the
manuals of the programs that keep passwords.
"""

import base64
import string

LOWER, UPPER, DIGITS = string.ascii_lowercase, string.ascii_uppercase, string.digits
ALNUM = UPPER + LOWER + DIGITS
HEX = DIGITS + "abcdef"


class Drawer:
    """Draws bodies. Each holds something of every alphabet that it is drawn from."""

    def __init__(self, random):
        self.random = random

    def of(self, letters, count):
        kinds = [kind for kind in (LOWER, UPPER, DIGITS) if set(kind) & set(letters)]
        drawn = [self.random.choice(letters) for _ in range(count)]
        inner = range(1, count - 1) if count > len(kinds) + 2 else ()
        for place, kind in zip(self.random.sample(inner, min(len(inner), len(kinds))), kinds):
            drawn[place] = self.random.choice(sorted(set(kind) & set(letters)))
        # No run of one letter, which would look like a mask.
        for place in range(1, count):
            while drawn[place] == drawn[place - 1]:
                drawn[place] = self.random.choice(letters)
        return "".join(drawn)

    def an(self, count):
        return self.of(ALNUM, count)

    def hex(self, count):
        return self.of(HEX, count)

    def up(self, count):
        return self.of(UPPER + DIGITS, count)

    def low(self, count):
        return self.of(LOWER + DIGITS, count)

    def b64(self, count):
        return self.of(ALNUM + "+/", count - 1) + self.random.choice(ALNUM)

    def dig(self, count):
        return self.random.choice("123456789") + "".join(
            self.random.choice(DIGITS) for _ in range(count - 1))

    def uuid(self):
        return "-".join(self.hex(n) for n in (8, 4, 4, 4, 12))

    def word(self):
        """A password as people make them: letters, a sign, figures."""
        return (self.random.choice("KMPRTVW") + self.of("bdgklmprvz", 6)
                + self.random.choice("!#+*") + str(self.random.randrange(17, 99))
                + self.of("hjnqtw", 3))

    def block(self, lines=6):
        return "\n".join(self.b64(64) for _ in range(lines)) + "\n" + self.b64(30) + "=="


def _issued(d):
    jwt = "eyJ" + d.an(20) + "." + "eyJ" + d.an(30) + "." + d.an(43)
    yield "trevix", "trevix_" + d.low(32)
    for prefix in ("AKIA", "ASIA", "ABIA", "ACCA"):
        yield "aws", prefix + d.up(16)
    yield "bedrock", "ABSK" + d.b64(120)
    for kind in "pousr":
        yield "github", "gh" + kind + "_" + d.an(36)
    yield "github installation", "ghs_" + d.dig(6) + "_" + jwt
    yield "gitlab routable", "glpat-" + d.an(27) + ".01." + d.low(9)
    yield "github fine-grained", "github_pat_" + d.an(22) + "_" + d.an(59)
    for kind in ("pat", "dt", "rt", "cbt", "ptt", "ft", "soat", "imt", "agent", "oas"):
        yield "gitlab", "gl" + kind + "-" + d.an(20)
    yield "gitlab runner", "GR1348941" + d.an(20)
    yield "bitbucket", "ATBB" + d.an(32)
    yield "bitbucket", "ATCTT3" + d.an(80)
    yield "atlassian", "ATATT3" + d.an(180) + "=" + d.up(8)
    for kind in "abeoprs":
        yield "slack", "xox" + kind + "-" + d.dig(12) + "-" + d.dig(12) + "-" + d.an(24)
    yield "slack rotating", "xoxe.xoxp-1-" + d.an(140)
    yield "slack app", "xapp-1-A" + d.up(10) + "-" + d.dig(13) + "-" + d.hex(64)
    yield "discord bot", "M" + d.an(23) + "." + d.an(6) + "." + d.an(38)
    yield "telegram", d.dig(10) + ":AA" + d.an(33)
    for kind in ("sk_live_", "rk_live_"):
        yield "stripe", kind + d.an(24)
    yield "stripe hook", "whsec_" + d.an(32)
    yield "square", "EAAA" + d.an(60)
    yield "square", "sq0csp-" + d.an(43)
    for kind in ("at", "ca", "pa", "ss"):
        yield "shopify", "shp" + kind + "_" + d.hex(32)
    yield "braintree", "access_token$production$" + d.low(16) + "$" + d.hex(32)
    yield "flutterwave", "FLWSECK-" + d.low(32) + "-X"
    yield "easypost", "EZAK" + d.an(54)
    yield "sendgrid", "SG." + d.an(22) + "." + d.an(43)
    yield "mailgun", "key-" + d.hex(32)
    yield "mailchimp", d.hex(32) + "-us" + str(d.random.randrange(1, 22))
    yield "sendinblue", "xkeysib-" + d.hex(64) + "-" + d.an(16)
    yield "twilio", "SK" + d.hex(32)
    yield "npm", "npm_" + d.an(36)
    yield "pypi", "pypi-AgEI" + d.an(80)
    yield "rubygems", "rubygems_" + d.hex(48)
    yield "nuget", "oy2" + d.low(43)
    yield "crates", "cio" + d.an(32)
    yield "clojars", "CLOJARS_" + d.low(60)
    yield "docker", "dckr_pat_" + d.an(27)
    yield "artifactory", "AKCp" + d.an(69)
    yield "huggingface", "hf_" + d.of(UPPER + LOWER, 34)
    for kind in ("", "proj-", "ant-api03-", "or-v1-"):
        yield "sk", "sk-" + kind + d.an(48)
    yield "groq", "gsk_" + d.an(52)
    yield "xai", "xai-" + d.an(80)
    yield "perplexity", "pplx-" + d.an(48)
    yield "replicate", "r8_" + d.an(37)
    yield "vercel", "vcp_" + d.an(56)
    yield "netlify", "nfp_" + d.an(36)
    yield "supabase", "sbp_" + d.hex(40)
    yield "planetscale", "pscale_tkn_" + d.an(43)
    yield "fly", "fo1_" + d.an(43)
    yield "render", "rnd_" + d.an(28)
    yield "cloudflare", "cfut_" + d.an(40) + d.hex(8)
    yield "cloudflare origin", "v1.0-" + d.hex(24) + "-" + d.hex(146)
    for kind in "opr":
        yield "digitalocean", "do" + kind + "_v1_" + d.hex(64)
    yield "heroku", "HRKU-" + d.uuid()
    yield "tailscale", "tskey-auth-" + d.an(16) + "-" + d.an(32)
    yield "google", "AIza" + d.an(35)
    yield "google client", "GOCSPX-" + d.an(28)
    yield "google access", "ya29." + d.an(120)
    yield "google refresh", "1//0" + d.an(60)
    yield "azure client", d.an(3) + "8Q~" + d.an(34)
    yield "alibaba", "LTAI" + d.an(20)
    yield "databricks", "dapi" + d.hex(32)
    yield "grafana", "glsa_" + d.an(32) + "_" + d.hex(8)
    yield "grafana cloud", "glc_" + d.b64(80)
    yield "new relic", "NRAK-" + d.up(27)
    yield "new relic licence", d.hex(36) + "NRAL"
    yield "sentry", "sntrys_" + d.b64(60) + "_" + d.an(43)
    yield "sentry user", "sntryu_" + d.hex(64)
    yield "dynatrace", "dt0c01." + d.up(24) + "." + d.up(64)
    yield "sonar", "sqp_" + d.hex(40)
    yield "linear", "lin_api_" + d.an(40)
    yield "notion", "ntn_" + d.an(46)
    yield "figma", "figd_" + d.an(40)
    yield "doppler", "dp.st.prd." + d.an(43)
    yield "vault", "hvs." + d.an(95)
    yield "terraform", d.an(14) + ".atlasv1." + d.an(67)
    yield "pulumi", "pul-" + d.hex(40)
    yield "1password", "ops_eyJ" + d.an(250)
    yield "postman", "PMAK-" + d.hex(24) + "-" + d.hex(34)
    yield "airtable", "pat" + d.an(14) + "." + d.hex(64)
    yield "hubspot", "pat-na1-" + d.uuid()
    yield "facebook", "EAA" + d.an(150)
    yield "dropbox", "sl." + d.an(140)
    yield "contentful", "CFPAT-" + d.an(43)
    yield "circleci", "CCIPAT_" + d.an(22) + "_" + d.hex(40)
    yield "buildkite", "bkua_" + d.low(40)
    yield "sourcegraph", "sgp_" + d.hex(40)
    yield "langsmith", "lsv2_pt_" + d.hex(32) + "_" + d.hex(10)
    yield "apify", "apify_api_" + d.an(36)
    yield "nvidia", "nvapi-" + d.an(64)
    yield "pinecone", "pcsk_" + d.an(6) + "_" + d.an(63)
    yield "posthog", "phx_" + d.an(43)
    yield "resend", "re_" + d.an(8) + "_" + d.an(24)
    yield "typeform", "tfp_" + d.an(44)
    yield "readme", "rdme_" + d.low(70)
    yield "prefect", "pnu_" + d.an(36)
    yield "openshift", "sha256~" + d.an(43)
    yield "adafruit", "aio_" + d.an(28)
    yield "shippo", "shippo_live_" + d.hex(40)
    yield "duffel", "duffel_live_" + d.an(43)
    yield "launchdarkly", "sdk-" + d.uuid()
    yield "intra", "s-s4t2ud-" + d.hex(64)
    yield "age", "AGE-SECRET-KEY-1" + d.up(58)
    yield "jwt", jwt


def _placed(d):
    """(name, text before, the secret, text after)"""
    word, key = d.word, (lambda: d.an(32))
    begin, end = "-----BEGIN ", "-----END "
    for kind in ("", "RSA ", "EC ", "OPENSSH ", "DSA ", "ENCRYPTED "):
        yield ("pem " + kind, "", begin + kind + "PRIVATE KEY-----\n" + d.block() + "\n" + end
               + kind + "PRIVATE KEY-----", "\n")
    yield ("pem with headers", "", begin + "RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
           "DEK-Info: AES-128-CBC," + d.hex(32) + "\n\n" + d.block() + "\n" + end
           + "RSA PRIVATE KEY-----", "\n")
    yield "pem cut off", "", begin + "RSA PRIVATE KEY-----\n" + d.b64(64) + "\n" + d.b64(64), "\n"
    yield ("pem in a string", 'key = "', begin + "PRIVATE KEY-----\\n" + d.b64(64) + "\\n"
           + d.b64(64) + "\\n" + end + "PRIVATE KEY-----", '\\n"\n')
    yield ("pem indented", "  key: |\n    ", begin + "PRIVATE KEY-----\n    " + d.b64(64) + "\n    "
           + d.b64(64) + "\n    " + end + "PRIVATE KEY-----", "\n")
    yield ("pgp with a version", "", begin + "PGP PRIVATE KEY BLOCK-----\nVersion: GnuPG v2\n\n"
           + d.block() + "\n=" + d.an(4) + "\n" + end + "PGP PRIVATE KEY BLOCK-----", "\n")
    yield ("ssh2", "", "---- BEGIN SSH2 ENCRYPTED PRIVATE KEY ----\nComment: \"mine\"\n"
           + d.b64(70) + "\n" + d.b64(70) + "\n", "---- END SSH2 ENCRYPTED PRIVATE KEY ----\n")
    yield "putty", "Private-Lines: 2\n", d.b64(64) + "\n" + d.b64(64), "\nPrivate-MAC: 0\n"
    yield "wireguard", "[Interface]\nPrivateKey = ", d.b64(42) + "A=", "\nListenPort = 51820\n"
    yield "ethereum", "private_key: ", "0x" + d.hex(64), "\n"
    # Assignments.
    yield "python", 'db_password = "', word(), '"\n'
    yield "java", 'private String password = "', word(), '";\n'
    yield "typescript", "const dbPass: string = '", word(), "';\n"
    yield "json", '{"user": "x", "password": "', word(), '"}\n'
    yield "json in json", '"{\\"password\\": \\"', word(), '\\"}"\n'
    yield "json key in json", '"{\\"api_key\\": \\"', key(), '\\"}"\n'
    yield "pass", '{"pass": "', word(), '"}\n'
    yield "camel", "dbPass = '", word(), "'\n"
    yield "key", "apiKey: `", key(), "`,\n"
    yield "client secret", "client_secret => '", d.an(40), "',\n"
    yield "go with its type", 'var apiKey string = "', key(), '"\n'
    yield "appended", '$authToken .= "', key(), '";\n'
    for sign in ("::=", ":::=", "?=", "+="):
        yield "make " + sign, "API_TOKEN " + sign + ' "', key(), '"\n'
    yield "ruby", ":auth_token => '", d.hex(20), "'\n"
    yield "django", "SECRET_KEY = '", d.of(ALNUM + "!#%^&*(-_=+)", 50), "'\n"
    yield "define", "define( 'DB_PASSWORD', '", word(), "' );\n"
    yield "salts", "define('SECURE_AUTH_KEY', '", d.of(ALNUM + "!#%^&*(-_=+){}|<>? ", 64), "');\n"
    yield "property", 'props.setProperty("api.secret", "', key(), '");\n'
    yield "login", "client.login('ana@firm.org', '", word(), "');\n"
    yield "yaml", "db:\n  password: ", word(), "\n  port: 5432\n"
    yield "yaml key", "api_key: ", key(), "  # production\n"
    yield "ini", "[db]\nPassword = ", word(), "\n"
    yield "properties", "spring.datasource.password=", word(), "\n"
    # In quotes it would be the name of one.
    yield "says its name", "BERTH_PASSPHRASE=", "berth_passphrase", "\n"
    yield "go without quotes", "mapleToken := ", d.hex(40), "\n"
    yield "properties key", "app.jwt.secret=", key(), "\n"
    yield "env", "DB_PASSWORD=", word(), "\n"
    yield "env pass", "export SMTP_PASS=", word(), "\n"
    yield "env key", "AWS_SECRET_ACCESS_KEY=", d.b64(40), "\n"
    yield "env in compose", "  - API_TOKEN=", key(), "\n"
    yield "aws secret", "aws_secret_access_key = ", d.b64(40), "\n"
    yield "xml", "<password>", word(), "</password>\n"
    yield "xml on lines", "<password>\n    ", word(), "\n</password>\n"
    yield "xml key on lines", "<apiKey>\n  ", key(), "\n</apiKey>\n"
    yield "xml key", "<apiKey>", key(), "</apiKey>\n"
    yield "xml pass", '<Pass encoding="base64">', d.b64(24), "</Pass>\n"
    yield "xml attribute", '<connection user="x" password="', word(), '"/>\n'
    yield "plist", "<key>Password</key>\n  <string>", word(), "</string>\n"
    yield "plist key", "<key>ApiKey</key>\n<string>", key(), "</string>\n"
    yield "spring", '<property name="password" value="', word(), '"/>\n'
    yield "appsettings", '<add key="ApiSecret" value="', key(), '"/>\n'
    yield "sql", "CREATE USER x IDENTIFIED BY '", word(), "';\n"
    yield "sql role", "ALTER ROLE x WITH PASSWORD '", word(), "';\n"
    # A name that says key alone.
    yield "lone key in a log", "[debug] with KEY=", d.low(32), "\n"
    yield "lone key of a service", 'const mapletKey = "', d.an(32), '";\n'
    yield "lone key in yaml", "maple:\n  key: ", d.hex(40), "\n"
    yield "key in a sentence", "Your Maple key is ", d.hex(32), ", which you need to go on.\n"
    yield "token in a sentence", "The token is:\n\n", d.an(24), "\n"
    yield "xml key in braces", "<secret>{", d.b64(42), "}</secret>\n"
    yield "xml key behind its name", "<secret>{maple AQ3 ", d.low(32), " }</secret>\n"
    # Addresses, connections, commands, headers.
    for scheme in ("postgres", "mysql", "mongodb+srv", "amqp", "redis", "https", "ftp", "smtp"):
        yield "address " + scheme, "url: " + scheme + "://ana:", word(), "@db.firm.org/x\n"
    yield "redis", "redis://:", d.an(24), "@cache:6379/0\n"
    yield "git credentials", "https://ana:", d.an(30), "@git.firm.org\n"
    yield "git token as the user", "https://", d.hex(40), ":x-oauth-basic@git.firm.org/x\n"
    yield "git credentials with a mail", "https://ana@firm.org:", word(), "@git.firm.org\n"
    yield "jdbc", 'url="jdbc:sqlserver://h;user=sa;password=', word(), ';encrypt=true"\n'
    yield "jdbc query", "jdbc:postgresql://h/db?user=x&password=", word(), "\n"
    yield "ado.net", '"Server=h;Database=d;User Id=sa;Password=', word(), ';"\n'
    yield "azure storage", "AccountName=x;AccountKey=", d.b64(86) + "==", ";\n"
    yield "sas", "https://x.blob.core.windows.net/c?sv=2022&sig=", d.b64(43) + "%3D", "&se=2027\n"
    yield "query", "https://api.firm.org/v1?api_key=", key(), "&q=1\n"
    yield "option", "tool --password=", word(), " run\n"
    yield "option with a blank", "tool --db-password ", word(), " run\n"
    yield "option key", "tool --api-token ", key(), " run\n"
    yield "curl", "curl -u ana:", word(), " https://firm.org\n"
    yield "curl long", "curl --user 'ana:", word(), "' https://firm.org\n"
    yield "sshpass", "sshpass -p ", word(), " ssh x\n"
    yield "openssl", "openssl rsa -passin pass:", word(), " -in a\n"
    yield "powershell", "ConvertTo-SecureString '", word(), "' -AsPlainText\n"
    yield "bearer", "Authorization: Bearer ", d.an(40), "\n"
    yield "token header", 'curl -H "Authorization: Token ', d.hex(40), '"\n'
    yield "bare header", "authorization: ", d.an(40), "\n"
    yield ("basic", "Authorization: Basic ",
           base64.b64encode(("ana:" + d.word()).encode()).decode(), "\n")
    yield "api key header", '"X-Api-Key: ', key(), '"\n'
    yield "postmark", "X-Postmark-Server-Token: ", d.uuid(), "\n"
    # Files of programs.
    yield "netrc", "machine h.org login ana password ", word(), "\n"
    yield "netrc on lines", "machine h.org\n  login ana\n  password ", word(), "\n"
    yield "pgpass", "db.firm.org:5432:main:ana:", word(), "\n"
    yield "docker", '{"auths": {"h": {"auth": "', d.b64(40), '"}}}\n'
    yield "docker, quoted", '{\\"h\\": {\\"auth\\":\\"', d.b64(40), '\\"}}\n'
    yield "npmrc", "//registry.npmjs.org/:_authToken=", d.uuid(), "\n"
    yield "npmrc auth", "_auth = ", d.b64(24), "\n"
    yield "htpasswd", "ana:", "$apr1$" + d.an(8) + "$" + d.an(22), "\n"
    yield "shadow", "ana:", "$6$" + d.an(16) + "$" + d.an(86), ":17431:0:99999:7:::\n"
    yield "shadow, old", "ana:", d.an(13), ":17431:0:99999:7:::\n"
    yield "bcrypt", "(1, 'ana', '", "$2y$12$" + d.an(53), "', 1),\n"
    yield "argon2", "hash: ", "$argon2id$v=19$m=65536,t=3,p=4$" + d.an(22) + "$" + d.an(43), "\n"
    yield "ldap", "userPassword: ", "{SSHA}" + d.an(32), "\n"
    yield "django hash", "'", "pbkdf2_sha256$390000$" + d.an(22) + "$" + d.b64(43) + "=", "'\n"
    yield "slack hook", "https://hooks.slack.com/services/", "/".join(
        ("T" + d.up(9), "B" + d.up(9), d.an(24))), "\n"
    yield "discord hook", "https://discord.com/api/webhooks/", d.dig(18) + "/" + d.an(68), "\n"
    yield ("teams hook", "https://firm.webhook.office.com/webhookb2/", d.uuid() + "@" + d.uuid()
           + "/IncomingWebhook/" + d.hex(32) + "/" + d.uuid(), "\n")
    yield "discord bot", "# a bot\ntoken: ", "N" + d.an(23) + "." + d.an(6) + "." + d.an(30), "\n"
    yield "facebook app", "facebook ", d.dig(16) + "|" + d.an(27), "\n"
    yield ("service account", '{"type": "service_account", "private_key_id": 7, "private_key": "',
           begin + "PRIVATE KEY-----\\n" + d.b64(64) + "\\n" + d.b64(20) + "==\\n" + end
           + "PRIVATE KEY-----", '\\n", "client_email": "x"}\n')
    # Nor does a sign that look-ups begin with, or one that lists are made with.
    for before, inside in (("$", "!"), ("<", "+"), ("%", "!"), ("{", "*"), ("", "("), ("", ","),
                           ("", "|"), ("", ";"), ("@", "#"), (":", "="), ("[", "!")):
        yield ("begins with " + before, "password: '", before + d.an(7) + inside + d.of("hjnqtw", 4),
               "'\n")
    # A word of the placeholders' in a password does not make it one.
    for part in ("test", "your", "fake", "Sample"):
        yield "holds " + part, 'password = "', part + d.an(9), '"\n'


def positives(random):
    """(name, text, secret) of every form, drawn with this source of chance."""
    d = Drawer(random)
    for name, secret in _issued(d):
        # One of the shapes waits for the name of its issuer.
        yield name, "the discord bot has it: " + secret + " (see above)\n", secret
    for name, before, secret, after in _placed(d):
        yield name, "about naïve things\n" + before + secret + after, secret


NEGATIVES = tuple("""\
password = os.environ["DB_PASSWORD"]
password = os.getenv("DB_PASSWORD_2")
const token = process.env.API_TOKEN_2;
let key = import.meta.env.VITE_API_KEY
password: ${DB_PASSWORD}
password: "{{ vault_password }}"
DB_PASSWORD=$DB_PASS
API_TOKEN=${{ secrets.API_TOKEN }}
PASSWORD=%PASSWORD%
password: <your password>
api_key = "your-key-here"
GITHUB_TOKEN=ghp_abcdefghijklmnopqrstuvwxyz1234567890
client_secret: "a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6"
slack_token = "xoxp-1234567890"
slack_token = "xoxp-482913057264-730194826153-918273645091-####"
<input type="hidden" name="authenticity_token" value="Kq7fLw2Xr9Zt4Bn8Vc1Ms6Hd3Jg5">
"authenticity_token"=>"Kq7fLw2Xr9Zt4Bn8Vc1Ms6Hd3Jg5"
oracle://scott:tiger@db.internal:1521/orders
firebird://sysdba:masterkey@db.internal/orders
publicToken = "Kq7fLw2Xr9Zt4Bn8Vc1Ms6Hd3Jg5"
map: AIzaQ8xRz3Lw7Kt2Vb9Nc4Hd6Jg1Mf5Ps0YtQrEWu8aB
map: AIzaSyabcdefghijklmnopqrstuvwxyz1234567
Identity=USK@u2vR9xKwLm,4~q8Q~3wTzJk9DL0yCvfQmr7oxYsDZpQVLMdNg~yk0Hb4Tn
serviceToken: Hq8Zt2Lw9Kx4Vb7..
ARCHIVE_PASSPHRASE='your-archive-passphrase-2'
"NextToken": "eyJmcm9tIjogMTcsICJ0byI6IDI1fQ"
"lockToken": "7d3f0c52-9a41-4be8-a1c6-52e0b9d7f318"
"arn:aws:secretsmanager:eu-west-1:210987654321:secret:BillingKey4-b7Xq2z"
api_token: 5Hq8Zt2... the rest is omitted ...9Lw4
list-orders --next-token 9fK2mQ7xZr4Lw8Tb1Vn6
token = "eyJhbGciOiJIUzM4NCIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiYWRtaW4iOnRydWV9.kV9xTq2LmWz7RbY4cJpN8sHdGfEa1uKo0iQrPwXvZt6"
api_key = "YOUR_API_KEY"
token: xxxxxxxxxxxxxxxxxxxxxxxx
secret = "****************"
password = "changeme"
password = "password"
password = "example-password"
RENEWAL_PASSPHRASE: "renewalPassphrase"
db_admin_password = "db-admin-password"
password: "secret"
PASSWORD=changeme123
ARCHIVE_PASSPHRASE=hunter2 make archive
password: "correct-horse-battery-staple"
token: w8ej3f7weh3f7wjd92h3f7wsk
api_key: insert-your-api-key-here
"token": "test-token-1"
secret: "dummy_secret_2"
password = getpass.getpass()
password = input("Password 1: ")
token = tokens[0]
token = request.headers["X-Token-2"]
token = response.data.token2
password = user.password2
secret = load_secret("db/main1")
token = base64_token
token: Token2
password: String = ""
password: str
fn login(password: &str, token: u64)
if (password !== "")
password_label = "Password (8+ letters)"
<input type="password" name="password" id="password1">
<label for="password">Password:</label>
<password>${db.password}</password>
<string name="password">Password</string>
"password": "Passwort"
"forgot_password": "Forgot your password?"
PASSWORD_FIELD = "user_password"
passwords are hashed with argon2 and never stored
Password: see the wiki
The token: a sign of what was agreed
token_url = "https://example.com/oauth2/token1"
"tokenizer": "gpt2-medium-v1.2"
model = "text-embedding-3-small"
max_tokens = 4096
TOKEN_LIMIT=100000
SECRET_NAME=db-credentials-2
secret_key_path: /etc/app/keys/main.key
key_file = "~/.ssh/id_rsa"
privateKey: ./certs/server.key
keyword = "primary_key_2"
"key": "value1"
"key": "c7f1b0d2-53a4-4e9f-8b61-0d9e7a2c4f18"
publicKey = "MCowBQYDK2VwAyEAq7Xz3LmK9sT2vBn8Rw4Yc6Hd1Jf5Gp0Z"
cache_key: 7f3b9c1e5a2d8046bf17ce93a05d6482
siteKey="6Kq4RvUaTz7Wm2Xn9Lb3Yd5Hf8Jc1Ps0Ge"
key: releases/2026/orders-and-returns-2.1.0.tar.gz
sort_key: created_at_20260117_region_4
https://api.example.com/orders?access_token=q8Zr4Lw7Tb1Vn6Xk3Mc9
Release signing key: 7D1F5E2A90C4B86D3E5F72A1B0C9D8E4F6A3B512
csrf_token: kQ3xv9TzLm2Wb7Rn4Yc8
monkey = bananas_of_the_year_2026
the key is where-it-was-in-2025-and-before
<secret>{config.orders.key2}</secret>
<token>{first second third}</token>
sort_key: created_at_2
passphrase: null
token: true
https://user:password@example.com/
postgres://user:pass@localhost/db
postgres://postgres:postgres@localhost:5432/postgres
mongodb://<user>:<password>@host/db
https://${USER}:${PASSWORD}@github.com/x
redis://localhost:6379/0
https://example.com:8080/@scope/package
git@github.com:owner/repo.git
https://cdn.example.com/npm:lib@1.2.3/x.js
curl -u user:password https://example.com
curl -u "$USER:$PASSWORD" https://example.com
docker run -u 1000:1000 image
tool --password <password>
tool --token $TOKEN
tool --maple-password=MAPLE_PASS‐
tool --key-file a.txt --token-file b.txt
Authorization: Bearer <token>
Authorization: Bearer $TOKEN
Authorization: Basic <credentials>
Basic authentication is switched off
the bearer of this letter is known to us
machine example.com login user password <password>
line = f'machine {host} login {self.user} password {self.password}'
file.write(f"machine {host} login {user} password {password}\n")
src/main.c:1024:warning:unused:variable
-----BEGIN PRIVATE KEY-----
PRIVATE_KEY_HEADER = "-----BEGIN PRIVATE KEY-----"
-----BEGIN PUBLIC KEY-----
-----BEGIN CERTIFICATE-----
AGE-SECRET-KEY-1 is how such a key begins
ghp_ is followed by 36 letters
eyJ is how a token begins
sk-fading-circle-loading-animation-wrapper
npm_config_user_agent and npm_lifecycle_event
hf_ and dckr_pat_ are prefixes
glpat-xxxxxxxxxxxxxxxxxxxx
sk-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xoxb-your-token
AKIA is the prefix, ASIA that of temporary ones
sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855
commit 9fceb02d0ae598e95dc970b74767f19372d61af8
id: 123e4567-e89b-12d3-a456-426614174000
integrity="sha384-oqVuAfXRKap7fdgcCY5uykM6+R9GqQ8K/uxy9rx7HNQlGYl1kPzQho1wx4JwY8wC"
background: url(data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk)
password: 'required|min:8'
"password": "nullable,string,min:6"
passwd = "load_password(2)"
bypass: "cache-2024-run"
compass = "north-west-12"
He passed the secretary a token of his esteem.""".splitlines()) + (
    # Documented examples of an issuer; in two pieces, as every scanner knows them.
    "key = AKIA" + "IOSFODNN7EXAMPLE",
    "aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/" + "bPxRfiCYEXAMPLEKEY",
    # Of RFC 6749, RFC 5849 and the drafts before them.
    '"access_token": "2YotnFZFEjr1z' + 'CsicMWpAA"',
    "Authorization: Basic czZCaGRSa3F0" + "MzpnWDFmQmF0M2JW",
    "access_token=h480" + "djs93hd8",
    'oauth_token="nnch734d' + '00sl2jdk"',
)
