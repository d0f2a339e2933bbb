'''systemd-resolved's link settings as the helper's tests need them.

On the bus name org.freedesktop.resolve1: SetLinkDNS, SetLinkDomains and
RevertLink of its Manager, keeping each link's servers and domains and
writing them, after every call, to the file named by the parameter "state":
a line "<index> dns <address>..." and a line "<index> domains <name>..." for
each link that has them (routing-only domains marked with a leading "~").
'''

import os

BUS_NAME = 'org.freedesktop.resolve1'
MAIN_OBJ = '/org/freedesktop/resolve1'
MAIN_IFACE = 'org.freedesktop.resolve1.Manager'
SYSTEM_BUS = True


def save(mock):
    lines = []
    for index in sorted(mock.pultaro_links):
        link = mock.pultaro_links[index]
        if link.get('dns'):
            lines.append('%d dns %s' % (index, ' '.join(link['dns'])))
        if link.get('domains'):
            lines.append('%d domains %s' % (index, ' '.join(link['domains'])))
    temporary = mock.pultaro_state + '.new'
    with open(temporary, 'w') as state:
        state.write(''.join(line + '\n' for line in lines))
    os.rename(temporary, mock.pultaro_state)


def set_dns(mock, index, servers):
    addresses = []
    for family, address in servers:
        if family != 2 or len(address) != 4:
            raise ValueError('only IPv4 servers are expected')
        addresses.append('.'.join(str(int(b)) for b in address))
    mock.pultaro_links.setdefault(int(index), {})['dns'] = addresses
    save(mock)


def set_domains(mock, index, domains):
    names = [('~' if routing else '') + str(name) for name, routing in domains]
    mock.pultaro_links.setdefault(int(index), {})['domains'] = names
    save(mock)


def revert(mock, index):
    mock.pultaro_links.pop(int(index), None)
    save(mock)


def load(mock, parameters):
    mock.pultaro_state = parameters['state']
    mock.pultaro_links = {}
    mock.pultaro_set_dns = lambda index, servers: set_dns(mock, index, servers)
    mock.pultaro_set_domains = lambda index, domains: set_domains(mock, index, domains)
    mock.pultaro_revert = lambda index: revert(mock, index)
    mock.AddMethods(MAIN_IFACE, [
        ('SetLinkDNS', 'ia(iay)', '', 'self.pultaro_set_dns(args[0], args[1])'),
        ('SetLinkDomains', 'ia(sb)', '', 'self.pultaro_set_domains(args[0], args[1])'),
        ('RevertLink', 'i', '', 'self.pultaro_revert(args[0])'),
    ])
    save(mock)
